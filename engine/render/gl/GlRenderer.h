#pragma once
// Draws the world through OpenGL 3.3 core, using only what OpenGL ES 3.0 also
// has. At full scale every frame goes straight into the window's back buffer
// at the drawable size, with no copy of the whole frame; each enabled camera
// draws in order of depth with its culling mask, leaving out what lies wholly
// outside its view; an overlay that sees nothing leaves the frame untouched.
// Captures read the back buffer before the swap.
//
// The board can be drawn at a render scale below the frame's size and scaled
// up: every camera but the overlays (cameras that only clear depth, as the UI
// does) draws into a smaller target, which the first draw of the window's pass
// stretches over the back buffer (the frame's one copy) before the overlays
// and the UI draw on it at full size.
//
// Opaque meshes of one shape are drawn together with glDrawElementsInstanced
// (model matrix, colour, tiling and colour index per instance), so a board full
// of units costs a handful of draw calls; each camera's instances are written
// at once into the next buffer of a small ring, which only grows. `instancing =
// false` draws them one by one instead, which the benchmark compares.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlRenderTarget.h"
#include "engine/render/gl/GlShader.h"

class Camera;
class World;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int culledMeshes = 0; // wholly outside their camera's view, not sent
    int particles = 0;
    int ribbonTriangles = 0;
};

class GlRenderer {
public:
    // Needs a current GL 3.3 context; nothing (logged) when the shaders or the
    // frame target cannot be made.
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws every camera of the world into the window's back buffer of the given size.
    void Render(const World& world, int width, int height);
    // Leaves the window's framebuffer bound for the swap; the frame is already in it.
    void Present(int drawableWidth, int drawableHeight) const;
    // Makes FrameCapture read this renderer's frames, until the renderer is gone.
    void InstallCapture();

    // The window's back buffer, as a target the UI binds and captures read.
    const GlRenderTarget& FrameTarget() const { return frameTarget; }
    // Share of the frame's width and height the board is drawn at: 0.25 to 1.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale; }
    const RenderStats& Stats() const { return stats; }
    bool instancing = true;

    // The mesh shader in four builds, each with only the code its batches
    // need: a software rasteriser runs every branch of a shader for every
    // pixel, and a shader that may discard pixels cannot skip hidden ones
    // before it runs. Flat: colour and light; textured: the roads' pattern
    // too; area rims: colour, light and the see-through discs' stronger edge;
    // surfaced: everything, the emblems and the unit marks as well.
    enum MeshShading { Flat, Textured, AreaRims, Surfaced, MeshShadingCount };
    // The lightest build that draws every one of the instances as the full shader would.
    static MeshShading ShadingFor(const MeshInstance* instances, int count);

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    GlRenderer() = default;
    bool Init();
    void DrawCamera(const World& world, const Camera& camera, float pixelScale);
    const GpuMesh& MeshFor(const MeshKey& key);
    void UseMeshShading(MeshShading shading);
    // Writes the instances of every opaque batch of the draw list, in order,
    // into the next buffer of the ring; returns the first batch's byte offset.
    std::size_t UploadInstances();
    void DrawInstances(const GpuMesh& mesh, std::size_t offset, int count);
    void DrawOneByOne(const GpuMesh& mesh, const MeshInstance* instances, int count);
    void DrawRibbons(const std::vector<RibbonVertex>& vertices, const glm::mat4& viewProjection);
    void DrawParticles(const std::vector<ParticleInstance>& instances, const Camera& camera,
                       const glm::mat4& viewProjection);

    std::array<GlShader, MeshShadingCount> meshShaders;
    MeshShading currentShading = MeshShadingCount;
    GlShader ribbonShader;
    GlShader particleShader;
    GlShader stretchShader;
    GlRenderTarget frameTarget; // the window's back buffer
    GlRenderTarget sceneTarget; // the board, at the render scale
    float renderScale = 1.0f;
    std::map<MeshKey, GpuMesh> meshes;
    // The instance buffers, used in turn: one per camera's drawing, so a
    // buffer is written again only frames after its draws were made.
    static constexpr std::size_t InstanceRing = 4;
    std::array<GLuint, InstanceRing> instanceBuffers{};
    std::array<std::size_t, InstanceRing> instanceCapacity{};
    int instanceSlot = 0;
    GLuint ribbonVao = 0;
    GLuint ribbonBuffer = 0;
    GLuint particleVao = 0;
    GLuint particleCorners = 0;
    GLuint particleBuffer = 0;
    GLuint chevronTexture = 0;
    GLuint stretchVao = 0;
    DrawList drawList;
    std::vector<const Camera*> cameras;
    RenderStats stats;
    bool captureInstalled = false;
};
