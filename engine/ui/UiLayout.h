#pragma once
// The layout pass over a canvas' tree: every rectangle follows its parent's
// (re-anchoring), size fitters size, layout groups place their children.

#include <glm/vec2.hpp>

class RectTransform;

namespace UiLayout {

// Runs the pass over the active part of the tree below root.
void Rebuild(RectTransform& root);
// What a child of a layout group would like to measure: a LayoutElement's
// preferred sizes first, then its own group's or text's wish, else its size.
glm::vec2 PreferredSize(const RectTransform& rect);
// Whether a layout group should leave the object alone.
bool IgnoresLayout(const RectTransform& rect);

} // namespace UiLayout
