/*
 * Holds a place to draw into that is in one of three states: empty, an off-screen framebuffer with
 * a colour texture and a depth-stencil buffer, or the window's own framebuffer. Framebuffer 0
 * stands for both the empty state and the window, and the window flag tells them apart. Resize and
 * UseWindow switch between the states through Release, while Bind, Clear and Read work the same
 * way on either kind of target.
 */
#include "engine/render/gl/GlRenderTarget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

GlRenderTarget::~GlRenderTarget() { Release(); }

// The window has framebuffer 0, so nothing of it is deleted. Calling this twice does no harm.
void GlRenderTarget::Release() {
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
    framebuffer = color = depth = 0;
    width = height = 0;
    window = false;
}

// Repeated calls only update the size; off-screen objects are freed just on the switch.
void GlRenderTarget::UseWindow(int w, int h) {
    if (!window) {
        Release();
        window = true;
    }
    width = std::max(w, 0);
    height = std::max(h, 0);
}

// The same size keeps the target and its picture; a new size loses the picture. A size of zero or
// less returns false and leaves the old target in place.
bool GlRenderTarget::Resize(int w, int h) {
    if (w <= 0 || h <= 0) {
        return false;
    }
    if (framebuffer != 0 && !window && w == width && h == height) {
        return true;
    }
    Release();
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Framebuffer 0 is bound from here on, so drawing into the new target needs a Bind first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("the off-screen target is refused by the driver, status " + std::to_string(status));
        Release();
        return false;
    }
    // Set only after success, because Release has put the size back to zero.
    width = w;
    height = h;
    return true;
}

void GlRenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void GlRenderTarget::Clear() const {
    Bind();
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Both edges are rounded down and cut to the target, so x -2 with width 5 reads columns 0 to 2 and
// the texture becomes 3 wide. With no overlap it returns false and leaves the texture alone.
bool GlRenderTarget::Read(const Rect& area, Texture2D& into) const {
    if (framebuffer == 0 && !window) {
        return false;
    }
    const int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(area.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::floor(area.x + area.width)), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::floor(area.y + area.height)), 0, height);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    into.Resize(x1 - x0, y1 - y0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (window) {
        glReadBuffer(GL_BACK);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL's rows run bottom up, as the texture's do.
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, into.Pixels().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // This format still has four bytes a pixel here, so the alpha read from the target is
    // overwritten as opaque.
    if (into.format() == Texture2D::Format::RGB24) {
        for (size_t at = 3; at < into.Pixels().size(); at += 4) {
            into.Pixels()[at] = 255;
        }
    }
    // Makes GlDrawDevice::TextureFor upload the new pixels at its next use.
    into.dirty = true;
    return true;
}
