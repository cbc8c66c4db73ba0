/*
 * Collects vertices one at a time and hands them to the target's surface in groups of four. The
 * target, matrix, texture, tint, texture coordinate and pending vertices live in one shared state,
 * so a setting lasts until the next call changes it. Vertices are transformed as they arrive,
 * while target, texture and tint are looked up when End draws.
 */
#include "engine/render/ImmediateDraw.h"

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/render/Material.h"

namespace {

struct DrawState {
    RenderTexture* target = nullptr;
    glm::mat4 matrix{1.0f};
    std::vector<glm::mat4> saved;
    std::shared_ptr<Texture2D> texture;
    glm::vec4 tint{1.0f};
    glm::vec2 uv{0.0f};
    std::vector<QuadVertex> vertices;
};

DrawState& State() {
    static ResettableValue<DrawState> state;
    return state.value;
}

const Texture2D& WhiteTexture() {
    static const Texture2D white = [] {
        Texture2D texture(1, 1);
        texture.SetPixel(0, 0, glm::vec4(1.0f));
        return texture;
    }();
    return white;
}

} // namespace

namespace ImmediateDraw {

void SetRenderTarget(RenderTexture* target) { State().target = target; }
RenderTexture* RenderTarget() { return State().target; }

// Saves the matrix alone; target, texture and tint are not restored by PopMatrix.
void PushMatrix() { State().saved.push_back(State().matrix); }

void PopMatrix() {
    DrawState& state = State();
    if (state.saved.empty()) {
        Log::Warning("the drawing matrix was restored more often than saved");
        return;
    }
    state.matrix = state.saved.back();
    state.saved.pop_back();
}

void LoadOrtho() { State().matrix = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f); }
void LoadIdentity() { State().matrix = glm::mat4(1.0f); }

bool SetPass(const Material& material, int pass) {
    // A refused pass leaves the texture and tint of the previous SetPass in force.
    if (pass != 0) {
        Log::Error("the material has no pass " + std::to_string(pass));
        return false;
    }
    State().texture = material.GetTexture("_MainTex");
    State().tint = material.GetColor("_Color");
    return true;
}

void Begin() { State().vertices.clear(); }

// Call it before Vertex3, which copies the current coordinate; Begin does not reset it.
void TexCoord2(float u, float v) { State().uv = {u, v}; }

void Vertex3(float x, float y, float z) {
    DrawState& state = State();
    const glm::vec4 clip = state.matrix * glm::vec4(x, y, z, 1.0f);
    // The perspective divide is skipped at w 0 to avoid dividing by zero.
    const glm::vec2 ndc = clip.w != 0.0f ? glm::vec2(clip) / clip.w : glm::vec2(clip);
    // Moves -1..1 to 0..1 of the target: under LoadOrtho an x of 0.25 becomes -0.5 in clip space
    // and 0.25 again here.
    state.vertices.push_back({(ndc + 1.0f) * 0.5f, state.uv});
}

void End() {
    DrawState& state = State();
    RenderSurface* surface = state.target != nullptr ? state.target->Surface() : nullptr;
    if (surface != nullptr) {
        const Texture2D& texture = state.texture ? *state.texture : WhiteTexture();
        for (size_t at = 0; at + 4 <= state.vertices.size(); at += 4) {
            surface->DrawQuad(texture, state.tint,
                              {state.vertices[at], state.vertices[at + 1], state.vertices[at + 2], state.vertices[at + 3]});
        }
    }
    state.vertices.clear();
}

} // namespace ImmediateDraw
