/*
 * Arranges child rectangles in a row, a column or a grid, and sizes a rectangle to its preferred
 * size. A group works in two passes that both begin by collecting the children that take part: one
 * adds up the size the group would like, the other places the children in the rectangle it really
 * has. Offsets are computed from the top left corner with y down, and only Place turns them into
 * anchored positions with y up. The collected list is a member that the next collection refills.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/UiJson.h"
#include "engine/ui/UiLayout.h"

namespace {

TextAnchor ReadAlignment(const nlohmann::json& data, TextAnchor fallback, const char* typeName) {
    return UiJson::Enum(data, "childAlignment", fallback,
                        {{"upperLeft", TextAnchor::UpperLeft},
                         {"upperCenter", TextAnchor::UpperCenter},
                         {"upperRight", TextAnchor::UpperRight},
                         {"middleLeft", TextAnchor::MiddleLeft},
                         {"middleCenter", TextAnchor::MiddleCenter},
                         {"middleRight", TextAnchor::MiddleRight},
                         {"lowerLeft", TextAnchor::LowerLeft},
                         {"lowerCenter", TextAnchor::LowerCenter},
                         {"lowerRight", TextAnchor::LowerRight}},
                        typeName);
}

// "minSize" selects the same mode as "preferredSize", so a prefab asking for either is fitted to
// the preferred size.
ContentSizeFitter::FitMode ReadFit(const nlohmann::json& data, const char* key, ContentSizeFitter::FitMode fallback) {
    return UiJson::Enum(data, key, fallback,
                        {{"unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                         {"preferredSize", ContentSizeFitter::FitMode::PreferredSize},
                         {"minSize", ContentSizeFitter::FitMode::PreferredSize}},
                        ContentSizeFitter::Name);
}

} // namespace

// The current values serve as fallbacks, so a key left out changes nothing.
void LayoutElement::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    ignoreLayout = UiJson::Bool(data, "ignoreLayout", ignoreLayout);
    preferredWidth = UiJson::Float(data, "preferredWidth", preferredWidth);
    preferredHeight = UiJson::Float(data, "preferredHeight", preferredHeight);
}

void LayoutGroup::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    // The four numbers are left, right, top, bottom, in that order: 4, 6, 8, 10 gives 10 across
    // and 18 down in total.
    const glm::vec4 pad = UiJson::Vec4(data, "padding", glm::vec4(padding.left, padding.right, padding.top, padding.bottom));
    padding = RectOffset{pad.x, pad.y, pad.z, pad.w};
    childAlignment = ReadAlignment(data, childAlignment, TypeName().c_str());
}

// Returns the children that take part, in sibling order. Inactive ones and those that ignore
// layout are left out, so they take up neither room nor spacing. The reference is to a reused
// member: a further call on the same group changes the list under whoever still holds it.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() {
    children.clear();
    for (Transform* child : transform()->children()) {
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (rect != nullptr && rect->gameObject()->activeSelf() && !UiLayout::IgnoresLayout(*rect)) {
            children.push_back(rect);
        }
    }
    return children;
}

void LayoutGroup::Place(RectTransform& child, glm::vec2 topLeftOffset, glm::vec2 childSize) {
    const glm::vec2 topLeft(0.0f, 1.0f);
    // With both anchors on the parent's top left corner, the size delta is the size itself and the
    // position counts from that corner. Setters are called only for values that differ, so a
    // settled layout writes nothing new.
    if (child.anchorMin() != topLeft || child.anchorMax() != topLeft) {
        child.SetAnchorMin(topLeft);
        child.SetAnchorMax(topLeft);
    }
    if (child.sizeDelta() != childSize) {
        child.SetSizeDelta(childSize);
    }
    const glm::vec2 pivot = child.pivot();
    // The position is that of the pivot, and y turns negative going down. Offset (10, 20), size
    // (100, 40) and a centred pivot give x = 10 + 50 = 60 and y = -20 - 20 = -40.
    const glm::vec2 position(topLeftOffset.x + pivot.x * childSize.x, -topLeftOffset.y - (1.0f - pivot.y) * childSize.y);
    if (child.anchoredPosition() != position) {
        child.SetAnchoredPosition(position);
    } else {
        // The anchored position can be the same although the parent's rectangle has changed, so
        // the child is anchored anew even then.
        child.Reanchor();
    }
}

// Gives the share of the free room that goes before the content: 0, 0.5 or 1. The anchors are
// numbered three to a row, so index 5 is column 2 and row 1, which gives 1 across and 0.5 down.
float LayoutGroup::AlignmentFraction(int axis) const {
    const int index = static_cast<int>(childAlignment);
    // Columns left to right; rows top to bottom, which is y down here.
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

void HorizontalOrVerticalLayoutGroup::Deserialize(const nlohmann::json& data) {
    LayoutGroup::Deserialize(data);
    spacing = UiJson::Float(data, "spacing", spacing);
    childControlWidth = UiJson::Bool(data, "childControlWidth", childControlWidth);
    childControlHeight = UiJson::Bool(data, "childControlHeight", childControlHeight);
    childForceExpandWidth = UiJson::Bool(data, "childForceExpandWidth", childForceExpandWidth);
    childForceExpandHeight = UiJson::Bool(data, "childForceExpandHeight", childForceExpandHeight);
    reverseArrangement = UiJson::Bool(data, "reverseArrangement", reverseArrangement);
}

// Along the main axis the wishes add up, across it the largest counts. In a row, widths 30 and 50
// with spacing 10 and padding 5 on both sides give 100; heights 20 and 40 give 40 plus the
// vertical padding.
void HorizontalOrVerticalLayoutGroup::CalculatePreferred() {
    const int main = isVertical ? 1 : 0;
    const int cross = 1 - main;
    float along = 0.0f;
    float across = 0.0f;
    const auto& list = LayoutChildren();
    for (const RectTransform* child : list) {
        const glm::vec2 wish = UiLayout::PreferredSize(*child);
        along += wish[main];
        across = std::max(across, wish[cross]);
    }
    // The size is unsigned, so subtracting 1 from an empty list would wrap round. An empty group
    // wants just its padding.
    if (!list.empty()) {
        along += spacing * static_cast<float>(list.size() - 1);
    }
    const glm::vec2 pad(padding.horizontal(), padding.vertical());
    preferredSize[main] = along + pad[main];
    preferredSize[cross] = across + pad[cross];
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (own == nullptr) {
        return;
    }
    const int main = isVertical ? 1 : 0;
    const int cross = 1 - main;
    const glm::vec2 room = own->rect().size() - glm::vec2(padding.horizontal(), padding.vertical());
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const auto& list = LayoutChildren();
    // Leaves before the count less one and the division by the count below, neither of which works
    // for an empty list.
    if (list.empty()) {
        return;
    }

    // Sizes first: along the main axis the wishes (or the current sizes), with
    // the spare room shared out when told to expand.
    std::vector<glm::vec2> sizes;
    sizes.reserve(list.size());
    float total = spacing * static_cast<float>(list.size() - 1);
    for (const RectTransform* child : list) {
        const glm::vec2 wish = UiLayout::PreferredSize(*child);
        glm::vec2 size = child->rect().size();
        for (int axis = 0; axis < 2; ++axis) {
            // An axis the group does not control keeps the child's current size, which still
            // counts towards the total.
            if (control[axis]) {
                size[axis] = wish[axis];
            }
        }
        // Across the main axis each child gets the whole room, not a share of it, because the
        // children do not compete there.
        if (control[cross] && expand[cross]) {
            size[cross] = room[cross];
        }
        total += size[main];
        sizes.push_back(size);
    }
    const float spare = room[main] - total;
    // The spare room is split evenly, whatever the wishes. With room 200, children of 50 and 70
    // and spacing 10, 70 is spare and the sizes become 85 and 105. When the room is too small
    // nothing shrinks.
    if (spare > 0.0f && control[main] && expand[main]) {
        const float share = spare / static_cast<float>(list.size());
        for (glm::vec2& size : sizes) {
            size[main] += share;
        }
        // The content now fills the room, so the alignment below has nothing left to shift.
        total = room[main];
    }

    const glm::vec2 start(padding.left, padding.top);
    // The max keeps content that is too long at the leading padding, running out at the far end,
    // whatever the alignment. The cross axis has no such limit: a child of 60 centred in 40 starts
    // 10 before the padding.
    float cursor = start[main] + std::max(room[main] - total, 0.0f) * AlignmentFraction(main);
    for (std::size_t n = 0; n < list.size(); ++n) {
        // Reversing changes only the order of placing; the same index picks child and size, so
        // they stay paired.
        const std::size_t i = reverseArrangement ? list.size() - 1 - n : n;
        glm::vec2 offset;
        offset[main] = cursor;
        offset[cross] = start[cross] + (room[cross] - sizes[i][cross]) * AlignmentFraction(cross);
        Place(*list[i], offset, sizes[i]);
        cursor += sizes[i][main] + spacing;
    }
}

void GridLayoutGroup::Deserialize(const nlohmann::json& data) {
    LayoutGroup::Deserialize(data);
    cellSize = UiJson::Vec2(data, "cellSize", cellSize);
    spacing = UiJson::Vec2(data, "spacing", spacing);
    startCorner = UiJson::Enum(data, "startCorner", startCorner,
                               {{"upperLeft", Corner::UpperLeft},
                                {"upperRight", Corner::UpperRight},
                                {"lowerLeft", Corner::LowerLeft},
                                {"lowerRight", Corner::LowerRight}},
                               Name);
    startAxis = UiJson::Enum(data, "startAxis", startAxis,
                             {{"horizontal", Axis::Horizontal}, {"vertical", Axis::Vertical}}, Name);
    constraint = UiJson::Enum(data, "constraint", constraint,
                              {{"flexible", Constraint::Flexible},
                               {"fixedColumnCount", Constraint::FixedColumnCount},
                               {"fixedRowCount", Constraint::FixedRowCount}},
                              Name);
    // At least 1, because CellCounts divides by it.
    constraintCount = std::max(1, UiJson::Int(data, "constraintCount", constraintCount));
}

void GridLayoutGroup::CellCounts(int count, glm::vec2 room, int& columns, int& rows) const {
    // An empty grid is counted as one cell, so neither count can come out as 0 and serve as a
    // divisor.
    const int cells = std::max(count, 1);
    auto fitting = [](float length, float cell, float gap) {
        // n cells need n * cell + (n - 1) * gap, so n is at most (length + gap) / (cell + gap):
        // 320 with cells of 100 and gaps of 10 gives 3. The small addition keeps an exact fit from
        // rounding down to 2, and the lower limit on the divisor avoids dividing by zero.
        return std::max(1, static_cast<int>(std::floor((length + gap + 0.001f) / std::max(cell + gap, 0.001f))));
    };
    switch (constraint) {
    case Constraint::FixedColumnCount:
        columns = constraintCount;
        // Division rounded up: 7 cells in 3 columns need 3 rows.
        rows = (cells + columns - 1) / columns;
        return;
    case Constraint::FixedRowCount:
        rows = constraintCount;
        columns = (cells + rows - 1) / rows;
        return;
    case Constraint::Flexible:
        if (startAxis == Axis::Horizontal) {
            // No more columns than cells, so that alignment moves the columns in use: two children
            // where five would fit count as two columns.
            columns = std::min(fitting(room.x, cellSize.x, spacing.x), cells);
            rows = (cells + columns - 1) / columns;
        } else {
            rows = std::min(fitting(room.y, cellSize.y, spacing.y), cells);
            columns = (cells + rows - 1) / rows;
        }
        return;
    }
}

void GridLayoutGroup::CalculatePreferred() {
    const auto* own = dynamic_cast<const RectTransform*>(transform());
    // The current rectangle matters for a flexible grid: the count that fits now decides how many
    // rows or columns it asks for.
    const glm::vec2 room = own != nullptr ? own->rect().size() - glm::vec2(padding.horizontal(), padding.vertical())
                                          : glm::vec2(0.0f);
    int columns = 1;
    int rows = 1;
    const int count = static_cast<int>(LayoutChildren().size());
    CellCounts(count, room, columns, rows);
    // Undoes the one cell that CellCounts assumes for an empty grid, leaving just the padding.
    if (count == 0) {
        rows = 0;
        columns = 0;
    }
    const auto extent = [](int cells, float cell, float gap) {
        return cells > 0 ? static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap : 0.0f;
    };
    preferredSize = {extent(columns, cellSize.x, spacing.x) + padding.horizontal(),
                     extent(rows, cellSize.y, spacing.y) + padding.vertical()};
}

void GridLayoutGroup::SetLayout() {
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (own == nullptr) {
        return;
    }
    const auto& list = LayoutChildren();
    if (list.empty()) {
        return;
    }
    const glm::vec2 room = own->rect().size() - glm::vec2(padding.horizontal(), padding.vertical());
    int columns = 1;
    int rows = 1;
    CellCounts(static_cast<int>(list.size()), room, columns, rows);
    const glm::vec2 used(static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x,
                         static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y);
    // The block of cells is aligned as a whole, and may begin before the padding: 140 centred in
    // 100 starts at -20.
    const glm::vec2 start(padding.left + (room.x - used.x) * AlignmentFraction(0),
                          padding.top + (room.y - used.y) * AlignmentFraction(1));
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int index = static_cast<int>(i);
        // Along the start axis the index runs through a line before moving to the next. In 3
        // columns, index 4 is column 1, row 1; going vertically with 2 rows it is column 2, row 0.
        int column = startAxis == Axis::Horizontal ? index % columns : index / rows;
        int row = startAxis == Axis::Horizontal ? index / columns : index % rows;
        if (fromRight) {
            // Mirrors the column, so filling begins at the right: of 3 columns, 0 becomes 2. Rows
            // are mirrored likewise, which puts an incomplete last row at the top.
            column = columns - 1 - column;
        }
        if (fromBottom) {
            row = rows - 1 - row;
        }
        const glm::vec2 offset(start.x + static_cast<float>(column) * (cellSize.x + spacing.x),
                               start.y + static_cast<float>(row) * (cellSize.y + spacing.y));
        // Cells have one size; a child's own preferred size plays no part in a grid.
        Place(*list[i], offset, cellSize);
    }
}

void ContentSizeFitter::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    horizontalFit = ReadFit(data, "horizontalFit", horizontalFit);
    verticalFit = ReadFit(data, "verticalFit", verticalFit);
}

void ContentSizeFitter::Fit() {
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (own == nullptr) {
        return;
    }
    const glm::vec2 wish = UiLayout::PreferredSize(*own);
    const glm::vec2 current = own->rect().size();
    // Sets the size only where it differs, so a rectangle that already fits is left untouched. The
    // two axes are fitted independently, and an unconstrained one keeps its size.
    if (horizontalFit == FitMode::PreferredSize && current.x != wish.x) {
        own->SetSizeWithCurrentAnchors(true, wish.x);
    }
    if (verticalFit == FitMode::PreferredSize && current.y != wish.y) {
        own->SetSizeWithCurrentAnchors(false, wish.y);
    }
}
