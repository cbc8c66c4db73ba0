// Which build of the mesh shader a batch is drawn with: the lightest one that
// still holds the code of every instance in it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

// Sets only the two values the cases vary: params.z is 1 for a textured instance and 0 otherwise,
// and params.w carries the surface kind as a float. The rest keeps MeshInstance's defaults.
MeshInstance Instance(bool textured, DrawList::Surface surface) {
    MeshInstance instance;
    instance.params.z = textured ? 1.0f : 0.0f;
    instance.params.w = static_cast<float>(surface);
    return instance;
}

// One batch and the build expected for it; what is printed when the case fails, so it has to tell
// the cases apart.
struct ShadingCase {
    const char* what;
    std::vector<MeshInstance> instances;
    GlRenderer::MeshShading expected;
};

// The needs of a batch add up over its instances: a rim alone gives AreaRims and a texture alone
// Textured, but both together give Surfaced, whether one instance has both or two instances have
// one each.
TEST(MeshShading, EachBatchTakesTheLightestBuildThatHoldsAllItsInstances) {
    const MeshInstance plain = Instance(false, DrawList::Plain);
    const MeshInstance road = Instance(true, DrawList::Plain);
    const MeshInstance rim = Instance(false, DrawList::AreaRim);
    const std::vector<ShadingCase> cases = {
        {"no instance", {}, GlRenderer::Flat},
        {"plain", {plain, plain}, GlRenderer::Flat},
        {"a road among plain ones", {plain, road, plain}, GlRenderer::Textured},
        {"an area disc", {rim}, GlRenderer::AreaRims},
        {"an area disc beside a plain one", {plain, rim}, GlRenderer::AreaRims},
        {"a textured area disc", {Instance(true, DrawList::AreaRim)}, GlRenderer::Surfaced},
        {"an area disc beside a road", {rim, road}, GlRenderer::Surfaced},
        {"emblems on every face", {plain, Instance(false, DrawList::EmblemFaces)}, GlRenderer::Surfaced},
        {"an emblem from above", {Instance(false, DrawList::EmblemAbove)}, GlRenderer::Surfaced},
        {"a unit's mark, which cuts its corners", {Instance(false, DrawList::UnitMark)}, GlRenderer::Surfaced},
        {"an emblem on the top", {road, Instance(true, DrawList::EmblemTop)}, GlRenderer::Surfaced},
    };
    // The empty case passes a count of 0 with a data() that may be null, so the count has to be
    // looked at before any instance is read.
    for (const ShadingCase& c : cases) {
        EXPECT_EQ(GlRenderer::ShadingFor(c.instances.data(), static_cast<int>(c.instances.size())), c.expected)
            << c.what;
    }
}

} // namespace
