#pragma once
// Walks a canvas' tree in drawing order (parents before children, siblings in
// order, so later ones lie on top) and hands every enabled graphic over with
// what the tree above says about it: where it lies in canvas space (a pressed
// button's shrink included), its group alpha, whether the pointer may hit it,
// and the rectangle that masks clip it to. Drawing and hit-testing share it.
// A canvas further down is left out: it is walked as a canvas of its own.

#include <glm/mat4x4.hpp>

#include "engine/RectTransform.h"

class Canvas;
class Graphic;
class Transform;

struct UiNodeState {
    glm::mat4 canvasFromLocal{1.0f};
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip; // canvas space, when clipped
};

class UiWalker {
public:
    virtual ~UiWalker() = default;
    void Walk(Canvas& canvas);

protected:
    virtual void Visit(Graphic& graphic, const UiNodeState& state) = 0;

private:
    void Node(Transform& node, UiNodeState state, bool isRoot);
};

// The rectangle covering the points, and the overlap of two rectangles (empty
// when they do not meet).
Rect BoundsOf(const glm::vec2* points, int count);
Rect Intersect(const Rect& a, const Rect& b);
bool Overlaps(const Rect& a, const Rect& b);
