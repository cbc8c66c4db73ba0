#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/TextEngine.h"

namespace {

// Something drawn in one of the areas would be covered by, or cover, what
// goes in area: the two must keep their order.
bool OverlapsAny(const std::vector<Rect>& areas, const Rect& area) {
    return std::any_of(areas.begin(), areas.end(), [&area](const Rect& drawn) { return Overlaps(drawn, area); });
}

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

Rect Union(const Rect& a, const Rect& b) {
    const glm::vec2 low = glm::min(a.min(), b.min());
    const glm::vec2 high = glm::max(a.max(), b.max());
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

// A quick 64-bit hash, fed word by word: equal inputs give equal hashes, and a
// change anywhere changes it but for a chance of one in 2^64.
class Hasher {
public:
    void Add(std::uint64_t word) {
        state ^= word + 0x9E3779B97F4A7C15ull + (state << 6) + (state >> 2);
        state *= 0xFF51AFD7ED558CCDull;
        state ^= state >> 32;
    }
    void Add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        Add(static_cast<std::uint64_t>(bits));
    }
    void Add(const void* pointer) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
    void AddBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, 8);
            Add(word);
        }
        std::uint64_t rest = size;
        for (; at < size; ++at) {
            rest = rest << 8 | bytes[at];
        }
        Add(rest);
    }
    std::uint64_t Value() const { return state; }

private:
    std::uint64_t state = 0x84222325CBF29CE4ull;
};

} // namespace

void UiDrawList::Collect(Canvas& canvas) {
    canvas.Refresh();
    scaleFactor = canvas.scaleFactor();
    // The whole screen in canvas units: a portrait-framed canvas is narrower than
    // the screen it is drawn over, in its middle.
    canvasSize = canvas.screenSize() / scaleFactor;
    frameHalf = canvas.portraitFrame ? canvas.size() * 0.5f : canvasSize * 0.5f;
    items.clear();
    itemVertices.clear();
    itemIndices.clear();
    graphicCount = 0;
    Walk(canvas);
    CutHoles();
    Settle();
    Layer();

    // Pending batches keep their buffers from frame to frame.
    for (int i = 0; i < pendingCount; ++i) {
        pending[static_cast<std::size_t>(i)].vertices.clear();
        pending[static_cast<std::size_t>(i)].indices.clear();
        pending[static_cast<std::size_t>(i)].areas.clear();
    }
    pendingCount = 0;
    vertices.clear();
    indices.clear();
    batches.clear();
    layers.clear();
    for (int l = 0; l < layerCount; ++l) {
        const LayerItems& part = layerItems[static_cast<std::size_t>(l)];
        UiLayer layer;
        layer.cached = part.cached;
        layer.firstBatch = static_cast<std::uint32_t>(pendingCount);
        BatchLayer(part);
        layer.batchCount = static_cast<std::uint32_t>(pendingCount) - layer.firstBatch;
        Hasher key;
        key.Add(canvasSize.x);
        key.Add(canvasSize.y);
        key.Add(scaleFactor);
        for (std::size_t i = 0; i < part.items.size(); ++i) {
            const Item& item = items[static_cast<std::size_t>(part.items[i])];
            layer.bounds = i == 0 ? item.area : Union(layer.bounds, item.area);
            key.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.id)));
            key.Add(item.looks);
        }
        layer.key = key.Value();
        for (int index : part.items) {
            const Item& item = items[static_cast<std::size_t>(index)];
            if (item.hasOpaque && (!layer.hasOpaque || item.opaque.width * item.opaque.height >
                                                           layer.opaque.width * layer.opaque.height)) {
                layer.hasOpaque = true;
                layer.opaque = item.opaque;
            }
        }
        layers.push_back(layer);
    }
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

void UiDrawList::FindOpaque(Item& item) const {
    if (item.key.clipped || item.key.material != UiMaterial::Sprite || item.key.texture.glyphs != nullptr ||
        item.indexCount % 6 != 0) {
        return;
    }
    const bool plain = item.key.texture.image == nullptr;
    if (!plain && !opaqueTexels) {
        return;
    }
    // Quads as the meshes make them: two triangles over four corners.
    for (std::uint32_t at = item.firstIndex; at < item.firstIndex + item.indexCount; at += 6) {
        glm::vec2 low(1e30f);
        glm::vec2 high(-1e30f);
        glm::vec2 uvLow(1e30f);
        glm::vec2 uvHigh(-1e30f);
        bool opaque = true;
        for (std::uint32_t k = 0; k < 6 && opaque; ++k) {
            const UiVertex& vertex = itemVertices[item.firstVertex + itemIndices[at + k]];
            opaque = vertex.color.a >= 1.0f;
            low = glm::min(low, vertex.position);
            high = glm::max(high, vertex.position);
            uvLow = glm::min(uvLow, vertex.uv);
            uvHigh = glm::max(uvHigh, vertex.uv);
        }
        const float area = (high.x - low.x) * (high.y - low.y);
        if (!opaque || !(area >= MinOpaqueArea) || (item.hasOpaque && area <= item.opaque.width * item.opaque.height)) {
            continue;
        }
        // Every corner on the box's corners and the two triangles filling it.
        float covered = 0.0f;
        for (std::uint32_t k = 0; k < 6 && opaque; k += 3) {
            const UiVertex* corner[3];
            for (std::uint32_t c = 0; c < 3; ++c) {
                corner[c] = &itemVertices[item.firstVertex + itemIndices[at + k + c]];
                const glm::vec2 p = corner[c]->position;
                opaque = opaque && (p.x == low.x || p.x == high.x) && (p.y == low.y || p.y == high.y);
            }
            const glm::vec2 ab = corner[1]->position - corner[0]->position;
            const glm::vec2 ac = corner[2]->position - corner[0]->position;
            covered += std::abs(ab.x * ac.y - ab.y * ac.x) * 0.5f;
        }
        if (!opaque || std::abs(covered - area) > area * 1e-4f) {
            continue;
        }
        if (!plain && !opaqueTexels(item.key.texture, uvLow, uvHigh)) {
            continue;
        }
        item.hasOpaque = true;
        item.opaque = Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    }
}

void UiDrawList::CutHoles() {
    const float screenArea = canvasSize.x * canvasSize.y * 0.9f;
    const float pixel = 1.0f / std::max(scaleFactor, 1e-4f);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& fill = items[i];
        if (fill.area.width * fill.area.height < screenArea || fill.key.texture.image != nullptr ||
            fill.key.texture.glyphs != nullptr || fill.key.clipped || fill.vertexCount != 4 || fill.indexCount != 6) {
            continue;
        }
        const glm::vec4 colour = itemVertices[fill.firstVertex].color;
        bool even = true;
        for (std::uint32_t k = 0; k < 4; ++k) {
            const glm::vec2 p = itemVertices[fill.firstVertex + k].position;
            even = even && itemVertices[fill.firstVertex + k].color == colour &&
                   (p.x == fill.area.x || p.x == fill.area.x + fill.area.width) &&
                   (p.y == fill.area.y || p.y == fill.area.y + fill.area.height);
        }
        if (!even) {
            continue;
        }
        // The largest opaque rectangle drawn later, a pixel in from its edges
        // so that rounding at them can only draw the fill where it was.
        const Item* cover = nullptr;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item& later = items[j];
            if (later.hasOpaque && (cover == nullptr || later.opaque.width * later.opaque.height >
                                                            cover->opaque.width * cover->opaque.height)) {
                cover = &later;
            }
        }
        if (cover == nullptr) {
            continue;
        }
        const Rect hole = Intersect(Rect{cover->opaque.x + pixel, cover->opaque.y + pixel,
                                         cover->opaque.width - 2.0f * pixel, cover->opaque.height - 2.0f * pixel},
                                    fill.area);
        if (hole.width <= 0.0f || hole.height <= 0.0f) {
            continue;
        }
        // The ring: below and above the hole across the whole fill, then its
        // left and right between them.
        const Rect& outer = fill.area;
        const Rect parts[4] = {
            {outer.x, outer.y, outer.width, hole.y - outer.y},
            {outer.x, hole.y + hole.height, outer.width, outer.y + outer.height - hole.y - hole.height},
            {outer.x, hole.y, hole.x - outer.x, hole.height},
            {hole.x + hole.width, hole.y, outer.x + outer.width - hole.x - hole.width, hole.height},
        };
        scratch.Clear();
        for (const Rect& part : parts) {
            if (part.width > 0.0f && part.height > 0.0f) {
                scratch.AddRect(part, Rect{}, colour);
            }
        }
        fill.firstVertex = static_cast<std::uint32_t>(itemVertices.size());
        fill.vertexCount = static_cast<std::uint32_t>(scratch.vertices.size());
        fill.firstIndex = static_cast<std::uint32_t>(itemIndices.size());
        fill.indexCount = static_cast<std::uint32_t>(scratch.indices.size());
        itemVertices.insert(itemVertices.end(), scratch.vertices.begin(), scratch.vertices.end());
        itemIndices.insert(itemIndices.end(), scratch.indices.begin(), scratch.indices.end());
    }
}

void UiDrawList::Settle() {
    // What covers the whole screen (a backdrop, a dim) is never cached: its
    // cache would be a screen-sized texture drawn over the whole screen again.
    const float screenArea = canvasSize.x * canvasSize.y * 0.9f;
    seenNow.clear();
    for (Item& item : items) {
        const auto before = seen.find(item.id);
        const bool same = before != seen.end() && before->second.looks == item.looks;
        const int sameFrames = same ? before->second.sameFrames + 1 : 0;
        item.settled = caching && sameFrames >= SettledFrames && item.area.width * item.area.height < screenArea;
        seenNow[item.id] = Seen{item.looks, sameFrames};
    }
    std::swap(seen, seenNow);
}

void UiDrawList::Assign() {
    for (int l = 0; l < layerCount; ++l) {
        layerItems[static_cast<std::size_t>(l)].items.clear();
        layerItems[static_cast<std::size_t>(l)].areas.clear();
    }
    layerCount = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // The latest layer of the same kind that nothing since then overlaps;
        // a settled graphic joins a cached layer only where it lies over it, so
        // that each cache stays one small cluster (a card and its texts), not
        // the box around everything still on the screen.
        int target = -1;
        for (int l = layerCount - 1; l >= 0; --l) {
            LayerItems& candidate = layerItems[static_cast<std::size_t>(l)];
            if (candidate.cached == item.settled) {
                if (!item.settled || Overlaps(candidate.bounds, item.area)) {
                    target = l;
                    break;
                }
                continue; // beside it: the two keep their order either way
            }
            if (OverlapsAny(candidate.areas, item.area)) {
                break;
            }
        }
        if (target < 0) {
            if (layerCount == static_cast<int>(layerItems.size())) {
                layerItems.emplace_back();
            }
            target = layerCount++;
            layerItems[static_cast<std::size_t>(target)].cached = item.settled;
            layerItems[static_cast<std::size_t>(target)].bounds = item.area;
        }
        LayerItems& layer = layerItems[static_cast<std::size_t>(target)];
        layer.items.push_back(static_cast<int>(i));
        layer.areas.push_back(item.area);
        layer.bounds = Union(layer.bounds, item.area);
    }
}

void UiDrawList::Layer() {
    Assign();
    // A cache pays when its graphics lie over each other; a cluster of one
    // graphic, or of a few side by side, draws as cheaply straight. Those go
    // back among the plain graphics, which batch as they would without caches.
    bool demoted = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int l = 0; l < layerCount; ++l) {
            LayerItems& layer = layerItems[static_cast<std::size_t>(l)];
            if (!layer.cached) {
                continue;
            }
            float filled = 0.0f;
            for (const Rect& area : layer.areas) {
                filled += area.width * area.height;
            }
            if (filled < MinCacheFill * layer.bounds.width * layer.bounds.height) {
                layer.cached = false;
                for (int index : layer.items) {
                    items[static_cast<std::size_t>(index)].settled = false;
                }
                demoted = true;
            }
        }
        if (!demoted || pass == 1) {
            break;
        }
        Assign();
    }
}

void UiDrawList::BatchLayer(const LayerItems& layer) {
    const int layerStart = pendingCount;
    for (int index : layer.items) {
        const Item& item = items[static_cast<std::size_t>(index)];
        Pending* batch = nullptr;
        if (batching) {
            // The latest batch of the layer of the same kind that nothing since then overlaps.
            for (int i = pendingCount - 1; i >= layerStart && batch == nullptr; --i) {
                Pending& candidate = pending[static_cast<std::size_t>(i)];
                if (SameKind(candidate.batch, item.key)) {
                    batch = &candidate;
                    break;
                }
                if (OverlapsAny(candidate.areas, item.area)) {
                    break;
                }
            }
        }
        if (batch == nullptr) {
            if (pendingCount == static_cast<int>(pending.size())) {
                pending.emplace_back();
            }
            batch = &pending[static_cast<std::size_t>(pendingCount++)];
            batch->batch = item.key;
            batch->batch.graphics = 0;
        }
        const auto base = static_cast<std::uint32_t>(batch->vertices.size());
        batch->vertices.insert(batch->vertices.end(), itemVertices.begin() + item.firstVertex,
                               itemVertices.begin() + item.firstVertex + item.vertexCount);
        for (std::uint32_t at = item.firstIndex; at < item.firstIndex + item.indexCount; ++at) {
            batch->indices.push_back(base + itemIndices[at]);
        }
        batch->areas.push_back(item.area);
        ++batch->batch.graphics;
    }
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
    Item item;
    item.key = key;
    item.area = area;
    item.id = graphic.GetInstanceID();
    item.firstVertex = static_cast<std::uint32_t>(itemVertices.size());
    item.vertexCount = static_cast<std::uint32_t>(scratch.vertices.size());
    item.firstIndex = static_cast<std::uint32_t>(itemIndices.size());
    item.indexCount = static_cast<std::uint32_t>(scratch.indices.size());
    itemVertices.insert(itemVertices.end(), scratch.vertices.begin(), scratch.vertices.end());
    itemIndices.insert(itemIndices.end(), scratch.indices.begin(), scratch.indices.end());
    FindOpaque(item);
    if (caching) {
        // Everything the drawing of this graphic depends on: its triangles,
        // what they sample (a glyph atlas that grew may have moved nothing, but
        // it is cheap to wait for) and how they are clipped.
        Hasher looks;
        looks.AddBytes(scratch.vertices.data(), scratch.vertices.size() * sizeof(UiVertex));
        looks.AddBytes(scratch.indices.data(), scratch.indices.size() * sizeof(std::uint32_t));
        looks.Add(key.texture.image);
        looks.Add(static_cast<std::uint64_t>(
            key.texture.image != nullptr ? static_cast<std::uint32_t>(key.texture.image->GetInstanceID()) : 0u));
        looks.Add(key.texture.glyphs);
        looks.Add(key.texture.glyphs != nullptr ? key.texture.glyphs->Version() : 0u);
        looks.Add(static_cast<std::uint64_t>(key.material));
        looks.Add(static_cast<std::uint64_t>(key.clipped));
        looks.Add(key.clip.x);
        looks.Add(key.clip.y);
        looks.Add(key.clip.width);
        looks.Add(key.clip.height);
        item.looks = looks.Value();
    }
    items.push_back(item);
    ++graphicCount;
}
