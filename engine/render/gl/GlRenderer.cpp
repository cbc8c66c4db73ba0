/*
 * Draws each frame of a world with OpenGL. Render gathers the enabled cameras, sorts them by depth
 * and hands each to DrawCamera, which has the shared draw list collect what that camera sees and
 * then draws opaque batches, transparent meshes, ribbons and particles in that order. Opaque
 * batches go out either as instanced draws from a ring of buffers or one by one with constant
 * attributes; both ways feed the same mesh shaders. Four variants of one fragment shader are built
 * up front, and each batch gets a variant that covers its needs. The GL depth mask, the cached
 * current shading and the instance slots of each mesh's vertex array are state carried between
 * methods, so a method that changes one puts it back or marks it unknown.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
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
#include "engine/render/TeamPalette.h"
#include "engine/render/gl/ChevronTexture.h"
#include "engine/render/gl/PrimitiveMesh.h"

namespace {

// Attribute slots of the mesh shader; 3 to 6 hold the model matrix's columns.
constexpr GLuint PositionSlot = 0;
constexpr GLuint NormalSlot = 1;
constexpr GLuint UvSlot = 2;
// A mat4 is passed as four vec4 attributes, so this slot and the three after it are taken; the
// next free one is 7.
constexpr GLuint ModelSlot = 3;
constexpr GLuint ColorSlot = 7;
// The xy part scales the mesh's texture coordinates and the zw part shifts them.
constexpr GLuint TilingSlot = 8;
// Four values packed in one attribute: x is the team index (negative for none), y switches
// lighting on, z switches the texture on, and w is the surface kind. The shaders and ShadingFor
// both depend on this order.
constexpr GLuint ParamsSlot = 9;
// The slots from first to last are enabled, disabled and stepped per instance as one range, so a
// new per-instance attribute has to lie inside it.
constexpr GLuint FirstInstanceSlot = ModelSlot;
constexpr GLuint LastInstanceSlot = ParamsSlot;

// A power of two, so that each mip level halves exactly: 64, 32, 16 and on down to 1.
constexpr int ChevronSize = 64;

// Indexed by the MeshShading value when the shaders are built, so the order has to follow that
// enum.
const char* const MeshShadingNames[] = {"mesh (flat)", "mesh (textured)", "mesh (area rims)", "mesh (surfaces)"};

// Turns the packed instance values into what the fragment shader needs. The team index is rounded
// by adding 0.5 and truncating: 2.0 gives 2, but -1.0 gives int(-0.5), which is 0, so the separate
// test against -0.5 is what keeps "no team" from becoming team 0. The team colour multiplies the
// instance colour instead of replacing it. The lower bound on the squared scale avoids a division
// by zero on an axis flattened to nothing. The array size 5 and the index test must stay in step
// with TeamPalette::TeamCount.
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
flat out vec4 vColor;
flat out vec3 vFlags;
out vec2 vLocal;
out vec3 vObject;
out vec3 vLocalNormal;
flat out vec3 vExtent;
flat out int vTeam;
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
    bool team = aParams.x >= -0.5 && index >= 0 && index < 5;
    vColor = team ? uTeams[index] * aColor : aColor;
    vTeam = team ? index : -1;
    vFlags = aParams.yzw;
    vLocal = aPosition.xz;
    // The vertex in the object's own axes at its real size, for emblems and road patterns.
    vExtent = sqrt(squared);
    vObject = aPosition * vExtent;
    vLocalNormal = aNormal;
}
)";

// Init puts the WITH_ switches in front of this text. The order of the steps matters: texture,
// then light, then emblem, then rim. Light scales colour by 0.52 in full shade up to 1.10, while
// an emblem's fill takes only 0.3 of that change, so it never falls below 0.856 of Paper.
// EmblemPoint answers 9.0 for faces without an emblem, which lies so far outside every shape that
// the colour stays as it was. The rim multiplies alpha by 0.6 inside and 3.2 at the edge: an alpha
// of 0.25 becomes 0.15 and 0.8.
const char* MeshFragment = R"(
uniform sampler2D uChevrons;
uniform vec3 uLightDirection;
uniform float uMarks;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vFlags;
in vec2 vLocal;
in vec3 vObject;
in vec3 vLocalNormal;
flat in vec3 vExtent;
flat in int vTeam;
out vec4 fragColor;

const vec3 Ink = vec3(0.12, 0.15, 0.28);
const vec3 Paper = vec3(0.97, 0.97, 0.99);

float BoxDistance(vec2 p, vec2 halfSize) {
    vec2 d = abs(p) - halfSize;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

// Signed distance to the team's emblem (negative inside), in a room of -0.5 to 0.5:
// blue a circle, green a triangle, grey a bar, red a square, yellow a star.
float Emblem(vec2 p, int team) {
    if (team == 1) {
        const float k = 1.7320508;
        const float r = 0.36;
        p.y += 0.06;
        p.x = abs(p.x) - r;
        p.y = p.y + r / k;
        if (p.x + k * p.y > 0.0) {
            p = vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0;
        }
        p.x -= clamp(p.x, -2.0 * r, 0.0);
        return -length(p) * sign(p.y);
    }
    if (team == 2) {
        return BoxDistance(p, vec2(0.36, 0.15));
    }
    if (team == 3) {
        return BoxDistance(p, vec2(0.25));
    }
    if (team == 4) {
        const vec2 k1 = vec2(0.809017, -0.587785);
        const vec2 k2 = vec2(-0.809017, -0.587785);
        const float r = 0.40;
        p.y += 0.03;
        p.x = abs(p.x);
        p -= 2.0 * max(dot(k1, p), 0.0) * k1;
        p -= 2.0 * max(dot(k2, p), 0.0) * k2;
        p.x = abs(p.x);
        p.y -= r;
        vec2 ba = 0.45 * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
        float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
        return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
    }
    return length(p) - 0.30;
}

// The emblem painted over a colour: its fill, and an ink outline round it.
vec3 WithEmblem(vec3 colour, vec2 p, int team, vec3 fill) {
    float d = Emblem(p, team);
    float aa = max(fwidth(d), 1e-4);
    colour = mix(colour, Ink, 1.0 - smoothstep(-aa, aa, d - 0.07));
    return mix(colour, fill, 1.0 - smoothstep(-aa, aa, d));
}

// A road's pattern, 1 on the marks: blue dots, green diagonal hatching,
// red rungs across, yellow two rails along. Distances are in world units.
float RoadPattern(vec2 at, int team) {
    if (team == 0) {
        vec2 cell = vec2(at.x, fract(at.y / 1.1) * 1.1 - 0.55);
        return 1.0 - smoothstep(0.17, 0.22, length(cell));
    }
    if (team == 1) {
        return step(fract((at.x + at.y) / 0.75), 0.32);
    }
    if (team == 3) {
        return step(fract(at.y / 0.6), 0.4);
    }
    if (team == 4) {
        return step(abs(abs(at.x) - 0.44), 0.11);
    }
    return 0.0;
}

// Where on its surface a fragment lies, in the emblem's room; far outside it
// on faces that show no emblem.
vec2 EmblemPoint(int surface) {
    vec3 n = abs(vLocalNormal);
    if (surface == 3) {
        // Seen from above, as the board's camera sees a pointed roof.
        return vLocalNormal.y > 0.3 ? vObject.xz / min(vExtent.x, vExtent.z) : vec2(9.0);
    }
    if (n.y >= n.x && n.y >= n.z) {
        return vObject.xz / min(vExtent.x, vExtent.z);
    }
    if (surface == 5) {
        return vec2(9.0);
    }
    if (n.x >= n.z) {
        return vObject.zy / min(vExtent.z, vExtent.y);
    }
    return vObject.xy / min(vExtent.x, vExtent.y);
}

void main() {
    int surface = int(vFlags.z + 0.5);
#if WITH_EMBLEMS
    if (surface == 4) {
        // A unit's mark: a paper disc with an ink rim and the emblem in the team's colour.
        vec2 p = vUv - 0.5;
        float r = length(p);
        float aa = max(fwidth(r), 1e-4);
        if (r > 0.5) {
            discard;
        }
        vec3 plate = mix(Paper, Ink, smoothstep(0.41 - aa, 0.41 + aa, r));
        fragColor = vec4(WithEmblem(plate, p * 1.45, vTeam, vColor.rgb), 1.0);
        return;
    }
#endif
    vec4 colour = vColor;
#if WITH_TEXTURE
    if (vFlags.y > 0.5) {
        colour.rgb *= texture(uChevrons, vUv).rgb * 1.2;
        if (uMarks > 0.5 && vTeam >= 0) {
            colour.rgb *= 1.0 - 0.45 * RoadPattern(vObject.xz, vTeam);
        }
    }
#endif
    float lighting = 1.0;
    if (vFlags.x > 0.5) {
        float light = max(dot(normalize(vNormal), uLightDirection), 0.0);
        lighting = 0.52 + 0.58 * light;
        colour.rgb *= lighting;
    }
#if WITH_EMBLEMS
    if ((surface == 2 || surface == 3 || surface == 5) && vTeam >= 0) {
        // Painted on after the light, so that it stays bright in shade.
        colour.rgb = WithEmblem(colour.rgb, EmblemPoint(surface) * 1.2, vTeam, Paper * mix(1.0, lighting, 0.3));
    }
#endif
#if WITH_RIM
    if (surface == 1) {
        float radius = length(vLocal) * 2.0;
        colour.a = min(1.0, colour.a * mix(0.6, 3.2, smoothstep(0.88, 0.97, radius)));
    }
#endif
    fragColor = colour;
}
)";

// Ribbon vertices are already in world space, so there is no model matrix. Slots 0 and 1 match the
// layout Init records in ribbonVao.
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

// Spreads each particle into a square facing the camera by moving the corner along the camera's
// right and up axes. Corners run from -0.5 to 0.5, so the size in w is the full edge length: a
// size of 2 reaches 1 unit to each side.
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

// Rounds the square off: full strength up to 0.3 from the centre, fading to nothing at 0.5. The
// corners lie about 0.71 away and are therefore fully transparent.
const char* ParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.3, 0.5, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// One triangle over the whole target; each pixel reads the board where its
// centre falls, filtered linearly, as a stretching copy would.
const char* StretchVertex = R"(
const vec2 Corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
void main() { gl_Position = vec4(Corners[gl_VertexID], 0.0, 1.0); }
)";

// uStep is one over the window's size, not the board's, so the window's pixels map onto 0 to 1. In
// a window 1000 pixels wide the first pixel centre, 0.5, reads at 0.0005.
const char* StretchFragment = R"(
uniform sampler2D uBoard;
uniform vec2 uStep;
out vec4 fragColor;
void main() { fragColor = texture(uBoard, gl_FragCoord.xy * uStep); }
)";

// Walks the tree depth first, parents before children. A destroyed or inactive object ends the
// walk there, which also leaves out all cameras below it. The pointers collected are borrowed from
// the world.
void CollectCameras(const GameObject& object, std::vector<const Camera*>& out) {
    if (object.IsDestroyed() || !object.activeSelf()) {
        return;
    }
    for (const auto& component : object.Components()) {
        // The cast gives null for components that are not cameras, and it also accepts classes
        // derived from Camera.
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

// Acts on whichever vertex array is bound at the time. A disabled slot reads the constant set with
// glVertexAttrib instead of a buffer, which is what DrawOneByOne relies on.
void SetInstanceSlots(bool perInstance) {
    for (GLuint slot = FirstInstanceSlot; slot <= LastInstanceSlot; ++slot) {
        if (perInstance) {
            glEnableVertexAttribArray(slot);
        } else {
            glDisableVertexAttribArray(slot);
        }
    }
}

// The per-instance values read from the bound array buffer, from the byte offset on.
void PointInstanceSlots(std::size_t offset) {
    // With a buffer bound, GL takes the pointer argument as a byte offset into that buffer, hence
    // the cast from a number.
    const auto at = [offset](std::size_t field) { return reinterpret_cast<void*>(offset + field); };
    // glm stores matrices column by column, so column 2 starts 32 bytes into the model.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(ModelSlot + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              at(offsetof(MeshInstance, model) + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(ColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(TilingSlot, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), at(offsetof(MeshInstance, tiling)));
    glVertexAttribPointer(ParamsSlot, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), at(offsetof(MeshInstance, params)));
}

} // namespace

// Needs a current GL context. When Init fails the unique_ptr destroys the half-built renderer, so
// the destructor also has to cope with a setup that stopped partway.
std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

// Has to run while the GL context is still current, since it deletes GL objects.
GlRenderer::~GlRenderer() {
    // The installed callback holds a pointer to this renderer, so it must go before the renderer
    // does. The flag keeps a renderer that never installed one from removing somebody else's.
    if (captureInstalled) {
        FrameCapture::Install(nullptr);
    }
    for (auto& [key, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    glDeleteBuffers(static_cast<GLsizei>(instanceBuffers.size()), instanceBuffers.data());
    glDeleteVertexArrays(1, &ribbonVao);
    glDeleteBuffers(1, &ribbonBuffer);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleCorners);
    glDeleteBuffers(1, &particleBuffer);
    glDeleteTextures(1, &chevronTexture);
    glDeleteVertexArrays(1, &stretchVao);
}

// Builds the shaders first and returns false at the first that fails; buffers, vertex arrays and
// the texture follow. GL errors from that second part are gathered by a single check at the end.
bool GlRenderer::Init() {
    for (int kind = 0; kind < MeshShadingCount; ++kind) {
        // Writes a definition for both states, because GLSL treats an undefined name in an #if as
        // an error.
        const auto flag = [kind](const char* name, bool on) {
            return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
        };
        // Flat gets no switch, Textured only the texture, AreaRims only the rim, and Surfaced all
        // three. ShadingFor counts on this table when it picks a variant.
        const std::string fragment = flag("WITH_TEXTURE", kind == Textured || kind == Surfaced) +
                                     flag("WITH_RIM", kind == AreaRims || kind == Surfaced) +
                                     flag("WITH_EMBLEMS", kind == Surfaced) + MeshFragment;
        if (!meshShaders[kind].Build(MeshShadingNames[kind], MeshVertexSource, fragment.c_str())) {
            return false;
        }
    }
    if (!ribbonShader.Build("ribbon", RibbonVertexSource, RibbonFragment) ||
        !particleShader.Build("particle", ParticleVertex, ParticleFragment) ||
        !stretchShader.Build("stretch", StretchVertex, StretchFragment)) {
        return false;
    }
    stretchShader.Use();
    glUniform1i(stretchShader.Uniform("uBoard"), 0);
    // Stays empty: the stretching triangle makes its corners from gl_VertexID, but a core profile
    // still demands a bound vertex array for any draw.
    glGenVertexArrays(1, &stretchVao);
    // Only the names are made here; UploadInstances gives each buffer its storage when it first
    // needs it.
    glGenBuffers(static_cast<GLsizei>(instanceBuffers.size()), instanceBuffers.data());

    glGenVertexArrays(1, &ribbonVao);
    glGenBuffers(1, &ribbonBuffer);
    // The vertex array remembers the buffer and layout set here, so DrawRibbons only has to refill
    // the buffer.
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
    // Two triangles forming a unit square centred on the origin, shared by all particles.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, positionSize)));
    // Steps position and colour once per particle, while the corner in slot 0 still advances with
    // each vertex.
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
    // Level 0 is the full image just uploaded; the loop continues with 32 pixels at level 1, 16 at
    // level 2 and so on.
    int level = 1;
    int levelSize = ChevronSize / 2;
    for (const std::vector<std::uint8_t>& smaller : ChevronTexture::MipLevels(chevrons, ChevronSize)) {
        glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, levelSize, levelSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, smaller.data());
        levelSize /= 2;
    }
    // Mipmap filtering needs the whole chain down to 1 by 1. With a level missing the texture
    // counts as incomplete and does not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Tiling pushes the coordinates past 1, so the image has to repeat in both directions.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // Sunlight from above, a little from the left and from the viewer's side.
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.55f));
    // Uniform values stay with their program, so what never changes is set once here; DrawCamera
    // sets the rest for each camera. The light vector points towards the light, as the shader's
    // dot product with the normal expects.
    for (const GlShader& shader : meshShaders) {
        shader.Use();
        glUniform1i(shader.Uniform("uChevrons"), 0);
        glUniform3fv(shader.Uniform("uLightDirection"), 1, glm::value_ptr(light));
    }
    glUseProgram(0);

    // GL keeps an error until it is asked for, so this one check covers the setup calls above, and
    // also any error left unread before them.
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("the renderer could not set up its GL objects");
        return false;
    }
    return true;
}

// Looks the shape up in the cache and builds and uploads it on first use, so the first frame that
// shows a new shape pays for it. Building changes the bound vertex array and leaves none bound;
// callers must bind the mesh afterwards, as both draw methods do.
const GlRenderer::GpuMesh& GlRenderer::MeshFor(const MeshKey& key) {
    MeshKey shapeKey = key;
    // Mirroring changes only which winding counts as the front, and the caller sets that from its
    // own key. Both versions can therefore share one set of buffers.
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
    // The index buffer's binding belongs to the vertex array, so it must stay bound until that
    // array is released; the draws then find it without binding it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());

    // The instance values come from an instance buffer, one set per instance;
    // each draw points them at its batch's place in the frame's buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers[0]);
    // A starting layout only: DrawInstances points the slots again at the right buffer and offset
    // before each draw.
    PointInstanceSlots(0);
    for (GLuint slot = FirstInstanceSlot; slot <= LastInstanceSlot; ++slot) {
        glVertexAttribDivisor(slot, 1);
    }
    // Enabled is the resting state of these slots; DrawOneByOne switches them off and puts them
    // back.
    SetInstanceSlots(true);
    glBindVertexArray(0);
    return meshes.emplace(shapeKey, mesh).first->second;
}

void GlRenderer::SetRenderScale(float scale) {
    // The finite test has to come first, because std::clamp passes NaN straight through. A scale
    // of 2 becomes 1, 0.1 becomes 0.25, and NaN or infinity becomes 1.
    renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

// Draws into the back buffer and leaves the swap to the caller. The counters are reset before the
// size check, so a window without area reports an empty frame.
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
        // Templates are left out together with everything below them.
        if (root != nullptr && !root->IsTemplate()) {
            CollectCameras(*root, cameras);
        }
    }
    // Lower depth draws first, so later cameras land on top. The stable sort keeps cameras of
    // equal depth in tree order, so they don't swap places between frames.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Rounded to the nearest pixel and never below 1: at 0.75 a window of 1920 by 1080 gives 1440
    // by 810.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale)));
    // At full scale the board draws straight onto the window's back buffer;
    // below it, into its own target at the render scale (or onto the window
    // when the driver refuses that target).
    const bool scaled = sceneWidth != width || sceneHeight != height;
    // Resize is called only when the sizes differ. If it fails, the cameras draw at full size onto
    // the window with a pixel scale of 1.
    const bool ownTarget = scaled && sceneTarget.Resize(sceneWidth, sceneHeight);
    // Taken from the rounded height rather than from renderScale, so it matches the target's real
    // size: 810 / 1080 is 0.75.
    const float pixelScale = ownTarget ? static_cast<float>(sceneHeight) / static_cast<float>(height) : 1.0f;

    (ownTarget ? sceneTarget : frameTarget).Bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clearing depth obeys the depth mask, so writing must be on first or the old depth would
    // stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* camera : cameras) {
        // With a separate board target the overlays wait until the board has been stretched, so
        // that they are drawn at the window's full resolution. Otherwise all cameras draw here in
        // depth order.
        if (!ownTarget || !camera->clearDepthOnly) {
            DrawCamera(world, *camera, pixelScale);
        }
    }
    if (ownTarget) {
        // The board stretched over the window's back buffer, drawn as the
        // first thing of the pass the overlays and the UI then draw in.
        frameTarget.Bind();
        // The triangle must cover every pixel unblended, whatever state the last camera left. With
        // the depth test off it writes no depth either.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        stretchShader.Use();
        glUniform2f(stretchShader.Uniform("uStep"), 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneTarget.ColorTexture());
        glBindVertexArray(stretchVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        // The stretching program has replaced the mesh shader, so the cached value is set to one
        // that matches no variant and the next UseMeshShading has to switch.
        currentShading = MeshShadingCount;
        // Each overlay clears the depth it draws on.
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

// Draws one camera's view into the bound framebuffer. The draw list is shared by all cameras and
// is filled here first, so everything below reads this camera's content. pixelScale is the
// target's height relative to the window's.
void GlRenderer::DrawCamera(const World& world, const Camera& camera, float pixelScale) {
    drawList.Collect(world, camera, pixelScale);
    // Added up over all cameras of the frame, like the other counters.
    stats.culledMeshes += drawList.CulledCount();
    if (camera.clearDepthOnly) {
        // An overlay's depth is cleared only for what it draws itself: one
        // that sees nothing leaves the frame as it is.
        if (drawList.Empty()) {
            return;
        }
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        // A camera that is not an overlay clears colour as well, over the whole target, which
        // wipes whatever cameras of lower depth drew there.
        const glm::vec4& background = camera.backgroundColor;
        glClearColor(background.r, background.g, background.b, background.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();

    glEnable(GL_DEPTH_TEST);
    // Lets a surface at exactly the same depth as an earlier one still draw over it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // The palette and the marks follow the colour-blind switch from one frame to the next.
    std::array<glm::vec4, TeamPalette::TeamCount> teams;
    for (int i = 0; i < TeamPalette::TeamCount; ++i) {
        teams[static_cast<size_t>(i)] = TeamPalette::Colour(i);
    }
    // All variants get the camera's values now, because which of them the batches will ask for is
    // not known yet.
    for (const GlShader& shader : meshShaders) {
        shader.Use();
        glUniformMatrix4fv(shader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform4fv(shader.Uniform("uTeams"), TeamPalette::TeamCount, glm::value_ptr(teams[0]));
        glUniform1f(shader.Uniform("uMarks"), TeamPalette::IsColourBlind() ? 1.0f : 0.0f);
    }
    // The loop above left its last shader in use without telling the cache, so the cache is marked
    // unknown.
    currentShading = MeshShadingCount;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, chevronTexture);
    std::size_t instanceOffset = instancing ? UploadInstances() : 0;
    // Must visit the batches in the same order as UploadInstances, since the offset is rebuilt by
    // adding up sizes. After batches of 3 and 5 instances the third starts at 8 *
    // sizeof(MeshInstance). Empty batches add nothing on either side.
    for (const auto& [key, batch] : drawList.Opaque()) {
        if (batch.instances.empty()) {
            continue;
        }
        // The view mirrors the left-handed world, so outside faces arrive clockwise;
        // a mirrored model turns them back.
        glFrontFace(key.mirrored ? GL_CCW : GL_CW);
        const GpuMesh& mesh = MeshFor(key);
        const int count = static_cast<int>(batch.instances.size());
        // One shader serves the whole batch, so it has to cover the most demanding instance in it.
        UseMeshShading(ShadingFor(batch.instances.data(), count));
        if (instancing) {
            DrawInstances(mesh, instanceOffset, count);
            instanceOffset += batch.instances.size() * sizeof(MeshInstance);
        } else {
            DrawOneByOne(mesh, batch.instances.data(), count);
        }
        stats.meshInstances += count;
    }

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent things are still hidden by opaque ones in front, but with depth writing off they
    // don't hide each other.
    glDepthMask(GL_FALSE);
    // Drawn singly in the list's order, because blending depends on that order and batching would
    // change it.
    for (const TransparentMesh& item : drawList.Transparent()) {
        glFrontFace(item.key.mirrored ? GL_CCW : GL_CW);
        UseMeshShading(ShadingFor(&item.instance, 1));
        DrawOneByOne(MeshFor(item.key), &item.instance, 1);
        ++stats.meshInstances;
    }
    // Ribbons and particles show from both sides, so their winding does not matter.
    glDisable(GL_CULL_FACE);
    DrawRibbons(drawList.Ribbons(), viewProjection);
    DrawParticles(drawList.Particles(), camera, viewProjection);
    // Puts back what the next camera and the next clear expect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Picks the variant for a batch in one pass. Any surface kind other than plain or rim needs
// Surfaced at once, and so does a mix of rims and textures, since no smaller variant has both. Two
// textured plain instances give Textured; add one rim to them and the answer is Surfaced.
GlRenderer::MeshShading GlRenderer::ShadingFor(const MeshInstance* instances, int count) {
    bool textured = false;
    bool rims = false;
    for (int i = 0; i < count; ++i) {
        const glm::vec4& params = instances[i].params;
        const int surface = static_cast<int>(params.w + 0.5f);
        if (surface != DrawList::Plain && surface != DrawList::AreaRim) {
            return Surfaced;
        }
        rims = rims || surface == DrawList::AreaRim;
        textured = textured || params.z > 0.5f;
    }
    if (rims) {
        return textured ? Surfaced : AreaRims;
    }
    return textured ? Textured : Flat;
}

// Skips needless program switches. Code that uses another shader has to set currentShading to
// MeshShadingCount, or a later call could leave the wrong program in place.
void GlRenderer::UseMeshShading(MeshShading shading) {
    if (shading != currentShading) {
        meshShaders[shading].Use();
        currentShading = shading;
    }
}

// Packs the instances of all opaque batches back to back into one buffer and returns the byte
// offset where the first begins. The total is summed first so that the store can be sized before
// anything is written.
std::size_t GlRenderer::UploadInstances() {
    std::size_t bytes = 0;
    for (const auto& [key, batch] : drawList.Opaque()) {
        bytes += batch.instances.size() * sizeof(MeshInstance);
    }
    if (bytes == 0) {
        // Nothing to draw, so the ring does not advance.
        return 0;
    }
    // The next buffer of the ring: the frames that drew from it are done by
    // now, so writing it waits for nothing. Its store is made once and only
    // grows; nothing is allocated while its size holds.
    instanceSlot = (instanceSlot + 1) % static_cast<int>(instanceBuffers.size());
    const auto slot = static_cast<std::size_t>(instanceSlot);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers[slot]);
    if (instanceCapacity[slot] < bytes) {
        // Starts at room for 64 instances and doubles until the batches fit: 200 instances take it
        // through 128 to 256.
        std::size_t capacity = std::max<std::size_t>(instanceCapacity[slot], 64 * sizeof(MeshInstance));
        while (capacity < bytes) {
            capacity *= 2;
        }
        // Passing no data only reserves the room; the loop below fills it. The recorded capacity
        // is in bytes and must change together with the store.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        instanceCapacity[slot] = capacity;
    }
    // Every batch is written before the first draw reads any of them.
    std::size_t offset = 0;
    for (const auto& [key, batch] : drawList.Opaque()) {
        const std::size_t size = batch.instances.size() * sizeof(MeshInstance);
        if (size > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
                            batch.instances.data());
            offset += size;
        }
    }
    return 0;
}

// Draws a whole batch in one call, starting at its byte offset in the buffer that UploadInstances
// filled last.
void GlRenderer::DrawInstances(const GpuMesh& mesh, std::size_t offset, int count) {
    glBindVertexArray(mesh.vao);
    // PointInstanceSlots records whichever buffer is bound, so this has to come before it. The
    // ring moves on, so a mesh may still point at an earlier buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers[static_cast<std::size_t>(instanceSlot)]);
    PointInstanceSlots(offset);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
}

// One draw per instance, its values given as constant attributes.
void GlRenderer::DrawOneByOne(const GpuMesh& mesh, const MeshInstance* instances, int count) {
    glBindVertexArray(mesh.vao);
    // With the arrays off, the constants set below apply to every vertex of the draw.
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
    // The vertex array is cached and DrawInstances expects these slots enabled, so they are
    // restored before leaving.
    SetInstanceSlots(true);
}

void GlRenderer::DrawRibbons(const std::vector<RibbonVertex>& vertices, const glm::mat4& viewProjection) {
    if (vertices.empty()) {
        return;
    }
    ribbonShader.Use();
    // The mesh shader is no longer the one in use, so the next mesh draw must select its own
    // again.
    currentShading = MeshShadingCount;
    glUniformMatrix4fv(ribbonShader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    // Giving the buffer a new store each time lets GL keep the old one for draws that have not
    // finished.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RibbonVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    // The vertices form separate triangles, three to each, with none shared.
    stats.ribbonTriangles += static_cast<int>(vertices.size() / 3);
}

void GlRenderer::DrawParticles(const std::vector<ParticleInstance>& instances, const Camera& camera,
                               const glm::mat4& viewProjection) {
    if (instances.empty()) {
        return;
    }
    particleShader.Use();
    currentShading = MeshShadingCount;
    glUniformMatrix4fv(particleShader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The camera's own axes turn the squares towards the viewer, so they have to be set again for
    // each camera.
    const glm::vec3 right = camera.transform()->right();
    const glm::vec3 up = camera.transform()->up();
    glUniform3fv(particleShader.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(particleShader.Uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ParticleInstance)),
                 instances.data(), GL_STREAM_DRAW);
    // Six corner vertices for each particle, in a single draw for all of them.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(instances.size()));
    ++stats.drawCalls;
    stats.particles += static_cast<int>(instances.size());
}

void GlRenderer::Present(int drawableWidth, int drawableHeight) const {
    // The frame is already in the window's back buffer: the swap shows it.
    (void)drawableWidth;
    (void)drawableHeight;
    // Leaves the window's own framebuffer bound for the swap, which is up to the caller.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The callback keeps a pointer to this renderer and reads frameTarget, whose size is set by
// Render, so a capture gets the area of the latest frame drawn.
void GlRenderer::InstallCapture() {
    FrameCapture::Install([this](const Rect& area, Texture2D& into) { return frameTarget.Read(area, into); });
    // Tells the destructor to take the callback out again.
    captureInstalled = true;
}
