#pragma once
// An off-screen target: a framebuffer object with a colour texture and a depth
// buffer, which a painting canvas or the board below full scale draws into.
// The same type also stands for the window's own back buffer (UseWindow), which
// the renderer draws each frame into straight away; captures read it before
// the frame is swapped onto the screen.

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
    // Makes this the window's back buffer of the given size; any off-screen
    // buffers it held are released.
    void UseWindow(int width, int height);
    bool IsWindow() const { return window; }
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
    bool window = false;
};
