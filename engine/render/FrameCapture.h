#pragma once
// Reads back the last drawn frame. The renderer installs a reader; a headless
// run draws nothing, so there is nothing to read and ReadPixels says so.

#include <functional>

#include "engine/Assets.h"

class FrameCapture {
public:
    using Reader = std::function<bool(const Rect& area, Texture2D& into)>;

    static void Install(Reader reader);
    static bool Available();
    // Copies the area of the frame (pixels, origin lower left) into the texture,
    // which takes the area's size.
    static bool ReadPixels(const Rect& area, Texture2D& into);
};
