#include "engine/ui/UiDrawList.h"

#include "engine/ui/Canvas.h"

namespace {

bool SameKind(const UiBatch& a, const UiBatch& b) {
    if (!(a.texture == b.texture) || a.material != b.material || a.clipped != b.clipped) {
        return false;
    }
    return !a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
                          a.clip.height == b.clip.height);
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

void UiDrawList::Collect(Canvas& canvas) {
    canvas.Refresh();
    scaleFactor = canvas.scaleFactor();
    // The whole screen in canvas units: a portrait-framed canvas is narrower than
    // the screen it is drawn over, in its middle.
    canvasSize = canvas.screenSize() / scaleFactor;
    frameHalf = canvas.portraitFrame ? canvas.size() * 0.5f : canvasSize * 0.5f;
    // Pending batches keep their buffers from frame to frame.
    for (int i = 0; i < pendingCount; ++i) {
        pending[static_cast<std::size_t>(i)].vertices.clear();
        pending[static_cast<std::size_t>(i)].indices.clear();
        pending[static_cast<std::size_t>(i)].areas.clear();
    }
    pendingCount = 0;
    graphicCount = 0;
    Walk(canvas);

    vertices.clear();
    indices.clear();
    batches.clear();
    for (int i = 0; i < pendingCount; ++i) {
        const Pending& part = pending[static_cast<std::size_t>(i)];
        UiBatch batch = part.batch;
        batch.firstIndex = static_cast<std::uint32_t>(indices.size());
        batch.indexCount = static_cast<std::uint32_t>(part.indices.size());
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), part.vertices.begin(), part.vertices.end());
        for (std::uint32_t index : part.indices) {
            indices.push_back(base + index);
        }
        batches.push_back(batch);
    }
}

UiDrawList::Pending& UiDrawList::BatchFor(const UiBatch& key, const Rect& area) {
    if (batching) {
        // The latest batch of the same kind that nothing since then overlaps.
        for (int i = pendingCount - 1; i >= 0; --i) {
            Pending& candidate = pending[static_cast<std::size_t>(i)];
            if (SameKind(candidate.batch, key)) {
                return candidate;
            }
            bool blocked = false;
            for (const Rect& drawn : candidate.areas) {
                if (Overlaps(drawn, area)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) {
                break;
            }
        }
    }
    if (pendingCount == static_cast<int>(pending.size())) {
        pending.emplace_back();
    }
    Pending& fresh = pending[static_cast<std::size_t>(pendingCount++)];
    fresh.batch = key;
    fresh.batch.graphics = 0;
    return fresh;
}

void UiDrawList::Visit(Graphic& graphic, const UiNodeState& state) {
    const float alpha = state.alpha * graphic.tint.a;
    if (alpha <= 0.0f || graphic.color.a <= 0.0f) {
        return;
    }
    scratch.Clear();
    graphic.PopulateMesh(scratch);
    if (scratch.Empty()) {
        return;
    }
    const glm::vec4 tint(glm::vec3(graphic.tint), alpha);
    glm::vec2 low(1e30f);
    glm::vec2 high(-1e30f);
    for (UiVertex& vertex : scratch.vertices) {
        vertex.position = glm::vec2(state.canvasFromLocal * glm::vec4(vertex.position, 0.0f, 1.0f));
        vertex.color *= tint;
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    UiBatch key;
    key.texture = graphic.MainTexture();
    // A plain colour over the whole portrait frame (a screen's backdrop, a dialog's
    // dimming) is the screen's own colour: it reaches the window's edges, so the
    // sides beside the frame darken and brighten with it.
    const float screenHalfX = canvasSize.x * 0.5f;
    if (key.texture.image == nullptr && key.texture.glyphs == nullptr && frameHalf.x < screenHalfX &&
        low.x <= 0.5f - frameHalf.x && high.x >= frameHalf.x - 0.5f && low.y <= 0.5f - frameHalf.y &&
        high.y >= frameHalf.y - 0.5f) {
        const float widen = screenHalfX / frameHalf.x;
        for (UiVertex& vertex : scratch.vertices) {
            vertex.position.x *= widen;
        }
        low.x *= widen;
        high.x *= widen;
    }
    const Rect area{low.x, low.y, high.x - low.x, high.y - low.y};

    key.material = key.texture.glyphs != nullptr ? UiMaterial::Alpha : graphic.Material();
    if (state.clipped) {
        if (!Overlaps(area, state.clip)) {
            return;
        }
        if (!Inside(area, state.clip)) {
            key.clipped = true;
            key.clip = state.clip;
        }
    }
    Pending& batch = BatchFor(key, area);
    const auto base = static_cast<std::uint32_t>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), scratch.vertices.begin(), scratch.vertices.end());
    for (std::uint32_t index : scratch.indices) {
        batch.indices.push_back(base + index);
    }
    batch.areas.push_back(area);
    ++batch.batch.graphics;
    ++graphicCount;
}
