/*
 * Forwards pixel reads to a single reader callback shared by the whole program; with no reader, or
 * an area without positive width and height, it returns false before touching the texture.
 */
#include "engine/render/FrameCapture.h"

namespace {
FrameCapture::Reader& Slot() {
    static FrameCapture::Reader reader;
    return reader;
}
} // namespace

void FrameCapture::Install(Reader reader) { Slot() = std::move(reader); }
bool FrameCapture::Available() { return static_cast<bool>(Slot()); }

bool FrameCapture::ReadPixels(const Rect& area, Texture2D& into) {
    if (!Slot() || area.width <= 0.0f || area.height <= 0.0f) {
        return false;
    }
    return Slot()(area, into);
}
