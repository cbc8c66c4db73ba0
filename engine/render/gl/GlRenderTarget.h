#pragma once
// An off-screen target: a framebuffer object with a colour texture and a depth
// buffer. The renderer draws every frame into one and shows it on the window;
// captures read from it, and a painting canvas can draw into its own.

#include <epoxy/gl.h>

#include "engine/Assets.h"

class GlRenderTarget {
public:
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // (Re)creates the buffers when the size changes; false (logged) when the
    // driver refuses the target.
    bool Resize(int width, int height);
    void Bind() const;
    // Clears to transparent black, colour and depth.
    void Clear() const;
    // Copies an area (pixels, origin lower left) into the texture, which takes
    // the area's size; the area is cut to the target. False when nothing is left.
    bool Read(const Rect& area, Texture2D& into) const;

    int Width() const { return width; }
    int Height() const { return height; }
    GLuint Framebuffer() const { return framebuffer; }
    GLuint ColorTexture() const { return color; }

private:
    void Release();

    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};
