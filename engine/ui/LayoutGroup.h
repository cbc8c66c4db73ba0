#pragma once
// Layout for card lists and grids. A layout group places its active children
// (those without an ignoring LayoutElement) one after another; a size fitter
// sizes its own rectangle to what its group or text would like, so a list's
// content grows with its cards. The canvas runs the layout in its refresh,
// before hit-testing and drawing; children are placed from their parent's top
// left (their anchors are set to it).
//
// Prefab fields of the horizontal and vertical groups: "padding" [left, right,
// top, bottom], "spacing", "childAlignment" ("upperLeft", "upperCenter",
// "upperRight", "middleLeft", "middleCenter", "middleRight", "lowerLeft",
// "lowerCenter", "lowerRight"), "childControlWidth", "childControlHeight" (set
// the children's sizes too), "childForceExpandWidth", "childForceExpandHeight"
// (share out the spare room), "reverseArrangement".
// The grid: "padding", "cellSize" [w, h], "spacing" [x, y], "startCorner"
// (one of the four corner names), "startAxis" ("horizontal" | "vertical"),
// "childAlignment", "constraint" ("flexible" | "fixedColumnCount" |
// "fixedRowCount"), "constraintCount".
// LayoutElement: "ignoreLayout", "preferredWidth", "preferredHeight" (-1: none).
// ContentSizeFitter: "horizontalFit", "verticalFit" ("unconstrained" |
// "preferredSize").

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UIBehaviour.h"

class RectTransform;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

class LayoutElement : public ComponentOf<LayoutElement, UIBehaviour> {
public:
    static constexpr const char* Name = "LayoutElement";
    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    bool ignoreLayout = false;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
};

class LayoutGroup : public UIBehaviour {
public:
    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The layout pass: first every group's wish, children before parents, then
    // the placing, parents before children.
    virtual void CalculatePreferred() = 0;
    virtual void SetLayout() = 0;
    glm::vec2 preferred() const { return preferredSize; }
    bool PreferredSize(glm::vec2& size) const override {
        size = preferredSize;
        return true;
    }

protected:
    // The children that take part, in sibling order.
    const std::vector<RectTransform*>& LayoutChildren();
    // Puts a child's rectangle of that size with its top-left corner at an
    // offset (x right, y down) from the group's top-left corner.
    static void Place(RectTransform& child, glm::vec2 topLeftOffset, glm::vec2 childSize);
    // Where along one axis content of that length starts in the room left by
    // the padding: 0 start, 0.5 middle, 1 end of the alignment.
    float AlignmentFraction(int axis) const;

    glm::vec2 preferredSize{0.0f};
    std::vector<RectTransform*> children;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    void Deserialize(const nlohmann::json& data) override;
    void CalculatePreferred() override;
    void SetLayout() override;

    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

protected:
    bool isVertical = false;
};

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    static constexpr const char* Name = "HorizontalLayoutGroup";
    HorizontalLayoutGroup() { isVertical = false; }
};

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    static constexpr const char* Name = "VerticalLayoutGroup";
    VerticalLayoutGroup() { isVertical = true; }
};

class GridLayoutGroup : public ComponentOf<GridLayoutGroup, LayoutGroup> {
public:
    static constexpr const char* Name = "GridLayoutGroup";
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    void Deserialize(const nlohmann::json& data) override;
    void CalculatePreferred() override;
    void SetLayout() override;

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

private:
    // Columns and rows for n cells in a rectangle that wide or tall.
    void CellCounts(int count, glm::vec2 room, int& columns, int& rows) const;
};

class ContentSizeFitter : public ComponentOf<ContentSizeFitter, UIBehaviour> {
public:
    static constexpr const char* Name = "ContentSizeFitter";
    enum class FitMode { Unconstrained, PreferredSize };

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;
    // Sizes the rectangle; the layout pass calls it.
    void Fit();

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};
