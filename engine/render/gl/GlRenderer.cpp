#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/gl/ChevronTexture.h"
#include "engine/render/gl/PrimitiveMesh.h"

namespace {

// Attribute slots of the mesh shader; 3 to 6 hold the model matrix's columns.
constexpr GLuint PositionSlot = 0;
constexpr GLuint NormalSlot = 1;
constexpr GLuint UvSlot = 2;
constexpr GLuint ModelSlot = 3;
constexpr GLuint ColorSlot = 7;
constexpr GLuint TilingSlot = 8;
constexpr GLuint ParamsSlot = 9;
constexpr GLuint FirstInstanceSlot = ModelSlot;
constexpr GLuint LastInstanceSlot = ParamsSlot;

constexpr int ChevronSize = 64;

const char* MeshVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aTiling;
layout(location = 9) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec4 uTeams[5];
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vFlags;
out vec2 vLocal;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
    // Models are rotations and scales: dividing by each axis' squared scale is
    // the inverse transpose, without inverting a matrix per vertex.
    mat3 linear = mat3(model);
    vec3 squared = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
    vNormal = linear * (aNormal / max(squared, vec3(1e-8)));
    vUv = aUv * aTiling.xy + aTiling.zw;
    int index = int(aParams.x + 0.5);
    vColor = aParams.x >= -0.5 && index >= 0 && index < 5 ? uTeams[index] * aColor : aColor;
    vFlags = aParams.yzw;
    vLocal = aPosition.xz;
}
)";

const char* MeshFragment = R"(
uniform sampler2D uChevrons;
uniform vec3 uLightDirection;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vFlags;
in vec2 vLocal;
out vec4 fragColor;
void main() {
    vec4 colour = vColor;
    if (vFlags.y > 0.5) {
        colour.rgb *= texture(uChevrons, vUv).rgb * 1.2;
    }
    if (vFlags.x > 0.5) {
        float light = max(dot(normalize(vNormal), uLightDirection), 0.0);
        colour.rgb *= 0.52 + 0.58 * light;
    }
    if (vFlags.z > 0.5) {
        float radius = length(vLocal) * 2.0;
        colour.a = min(1.0, colour.a * mix(0.6, 3.2, smoothstep(0.88, 0.97, radius)));
    }
    fragColor = colour;
}
)";

const char* RibbonVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

const char* RibbonFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* ParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec3 world = aPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aPositionSize.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vColor = aColor;
    vCorner = aCorner;
}
)";

const char* ParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.3, 0.5, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

void CollectCameras(const GameObject& object, std::vector<const Camera*>& out) {
    if (object.IsDestroyed() || !object.activeSelf()) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (const auto* camera = dynamic_cast<const Camera*>(component.get());
            camera != nullptr && camera->enabled() && !camera->destroyed) {
            out.push_back(camera);
        }
    }
    for (const Transform* child : object.transform()->children()) {
        if (child->gameObject() != nullptr) {
            CollectCameras(*child->gameObject(), out);
        }
    }
}

void SetInstanceSlots(bool perInstance) {
    for (GLuint slot = FirstInstanceSlot; slot <= LastInstanceSlot; ++slot) {
        if (perInstance) {
            glEnableVertexAttribArray(slot);
        } else {
            glDisableVertexAttribArray(slot);
        }
    }
}

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

GlRenderer::~GlRenderer() {
    if (captureInstalled) {
        FrameCapture::Install(nullptr);
    }
    for (auto& [key, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteVertexArrays(1, &ribbonVao);
    glDeleteBuffers(1, &ribbonBuffer);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleCorners);
    glDeleteBuffers(1, &particleBuffer);
    glDeleteTextures(1, &chevronTexture);
}

bool GlRenderer::Init() {
    if (!meshShader.Build("mesh", MeshVertexSource, MeshFragment) ||
        !ribbonShader.Build("ribbon", RibbonVertexSource, RibbonFragment) ||
        !particleShader.Build("particle", ParticleVertex, ParticleFragment)) {
        return false;
    }
    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &ribbonVao);
    glGenBuffers(1, &ribbonBuffer);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<void*>(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<void*>(offsetof(RibbonVertex, color)));

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, positionSize)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    const std::vector<std::uint8_t> chevrons = ChevronTexture::Build(ChevronSize);
    glGenTextures(1, &chevronTexture);
    glBindTexture(GL_TEXTURE_2D, chevronTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ChevronSize, ChevronSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, chevrons.data());
    int level = 1;
    int levelSize = ChevronSize / 2;
    for (const std::vector<std::uint8_t>& smaller : ChevronTexture::MipLevels(chevrons, ChevronSize)) {
        glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, levelSize, levelSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, smaller.data());
        levelSize /= 2;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    meshShader.Use();
    std::vector<glm::vec4> teams;
    for (int i = 0; i < 5; ++i) {
        teams.push_back(DrawList::TeamColor(i));
    }
    glUniform4fv(meshShader.Uniform("uTeams"), 5, glm::value_ptr(teams[0]));
    glUniform1i(meshShader.Uniform("uChevrons"), 0);
    // Sunlight from above, a little from the left and from the viewer's side.
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.55f));
    glUniform3fv(meshShader.Uniform("uLightDirection"), 1, glm::value_ptr(light));
    glUseProgram(0);

    if (glGetError() != GL_NO_ERROR) {
        Log::Error("the renderer could not set up its GL objects");
        return false;
    }
    return true;
}

const GlRenderer::GpuMesh& GlRenderer::MeshFor(const MeshKey& key) {
    MeshKey shapeKey = key;
    shapeKey.mirrored = false;
    auto it = meshes.find(shapeKey);
    if (it != meshes.end()) {
        return it->second;
    }
    const MeshData data = PrimitiveMesh::Build(key.primitive, key.size, key.coarse);
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(PositionSlot);
    glVertexAttribPointer(PositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(NormalSlot);
    glVertexAttribPointer(NormalSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(UvSlot);
    glVertexAttribPointer(UvSlot, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());

    // The instance values come from the shared instance buffer, one set per instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(ModelSlot + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(offsetof(MeshInstance, model) + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(ColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribPointer(TilingSlot, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(offsetof(MeshInstance, tiling)));
    glVertexAttribPointer(ParamsSlot, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(offsetof(MeshInstance, params)));
    for (GLuint slot = FirstInstanceSlot; slot <= LastInstanceSlot; ++slot) {
        glVertexAttribDivisor(slot, 1);
    }
    SetInstanceSlots(true);
    glBindVertexArray(0);
    return meshes.emplace(shapeKey, mesh).first->second;
}

void GlRenderer::SetRenderScale(float scale) {
    renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

void GlRenderer::Render(const World& world, int width, int height) {
    stats = RenderStats{};
    if (width <= 0 || height <= 0) {
        return;
    }
    // The bones of what moved since the last frame, posed once for this drawing.
    Animator::PosePending();
    frameTarget.UseWindow(width, height);
    cameras.clear();
    for (const GameObject* root : world.Roots()) {
        if (root != nullptr && !root->IsTemplate()) {
            CollectCameras(*root, cameras);
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale)));
    // The board goes into its own target at the render scale (Mesa's software
    // rasteriser draws a lit, depth-tested board into an off-screen target far
    // faster than into a window surface); without one it draws on the window.
    const bool ownTarget = sceneTarget.Resize(sceneWidth, sceneHeight);
    const float pixelScale = ownTarget ? static_cast<float>(sceneHeight) / static_cast<float>(height) : 1.0f;

    (ownTarget ? sceneTarget : frameTarget).Bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* camera : cameras) {
        if (!ownTarget || !camera->clearDepthOnly) {
            DrawCamera(world, *camera, pixelScale);
        }
    }
    if (ownTarget) {
        // The board copied (and stretched below full scale) onto the window's
        // back buffer, the frame's one copy; then the overlays at full size.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          sceneWidth == width && sceneHeight == height ? GL_NEAREST : GL_LINEAR);
        // Each overlay clears the depth it draws on.
        frameTarget.Bind();
        for (const Camera* camera : cameras) {
            if (camera->clearDepthOnly) {
                DrawCamera(world, *camera, 1.0f);
            }
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawCamera(const World& world, const Camera& camera, float pixelScale) {
    if (camera.clearDepthOnly) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        const glm::vec4& background = camera.backgroundColor;
        glClearColor(background.r, background.g, background.b, background.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    drawList.Collect(world, camera, pixelScale);
    const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    meshShader.Use();
    glUniformMatrix4fv(meshShader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, chevronTexture);
    for (const auto& [key, batch] : drawList.Opaque()) {
        if (batch.instances.empty()) {
            continue;
        }
        // The view mirrors the left-handed world, so outside faces arrive clockwise;
        // a mirrored model turns them back.
        glFrontFace(key.mirrored ? GL_CCW : GL_CW);
        const GpuMesh& mesh = MeshFor(key);
        const int count = static_cast<int>(batch.instances.size());
        if (instancing) {
            DrawInstances(mesh, batch.instances.data(), count);
        } else {
            DrawOneByOne(mesh, batch.instances.data(), count);
        }
        stats.meshInstances += count;
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const TransparentMesh& item : drawList.Transparent()) {
        glFrontFace(item.key.mirrored ? GL_CCW : GL_CW);
        DrawOneByOne(MeshFor(item.key), &item.instance, 1);
        ++stats.meshInstances;
    }
    glDisable(GL_CULL_FACE);
    DrawRibbons(drawList.Ribbons(), viewProjection);
    DrawParticles(drawList.Particles(), camera, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawInstances(const GpuMesh& mesh, const MeshInstance* instances, int count) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(MeshInstance));
    // A fresh store each time lets the driver keep drawing from the previous one.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
}

// One draw per instance, its values given as constant attributes.
void GlRenderer::DrawOneByOne(const GpuMesh& mesh, const MeshInstance* instances, int count) {
    glBindVertexArray(mesh.vao);
    SetInstanceSlots(false);
    for (int i = 0; i < count; ++i) {
        const MeshInstance& instance = instances[i];
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttrib4fv(ModelSlot + column, glm::value_ptr(instance.model[static_cast<int>(column)]));
        }
        glVertexAttrib4fv(ColorSlot, glm::value_ptr(instance.color));
        glVertexAttrib4fv(TilingSlot, glm::value_ptr(instance.tiling));
        glVertexAttrib4fv(ParamsSlot, glm::value_ptr(instance.params));
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    SetInstanceSlots(true);
}

void GlRenderer::DrawRibbons(const std::vector<RibbonVertex>& vertices, const glm::mat4& viewProjection) {
    if (vertices.empty()) {
        return;
    }
    ribbonShader.Use();
    glUniformMatrix4fv(ribbonShader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RibbonVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    stats.ribbonTriangles += static_cast<int>(vertices.size() / 3);
}

void GlRenderer::DrawParticles(const std::vector<ParticleInstance>& instances, const Camera& camera,
                               const glm::mat4& viewProjection) {
    if (instances.empty()) {
        return;
    }
    particleShader.Use();
    glUniformMatrix4fv(particleShader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::vec3 right = camera.transform()->right();
    const glm::vec3 up = camera.transform()->up();
    glUniform3fv(particleShader.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(particleShader.Uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ParticleInstance)),
                 instances.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(instances.size()));
    ++stats.drawCalls;
    stats.particles += static_cast<int>(instances.size());
}

void GlRenderer::Present(int drawableWidth, int drawableHeight) const {
    // The frame is already in the window's back buffer: the swap shows it.
    (void)drawableWidth;
    (void)drawableHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::InstallCapture() {
    FrameCapture::Install([this](const Rect& area, Texture2D& into) { return frameTarget.Read(area, into); });
    captureInstalled = true;
}
