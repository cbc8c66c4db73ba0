/*
 * Finds the scene's anchor objects by path, keeps them in static fields, and fits the game camera
 * to the screen. OnAwaken comes first: it records the camera's starting size and position, and
 * RefitCamera, FrameBoard and FrameBoardAround each start again from that base, so repeated
 * framing never accumulates. The two framing methods then widen and shift the view, one by direct
 * calculation to fit points into a free rectangle, the other by searching for the view whose
 * shapes are least covered by widgets.
 */
#include "core/Common.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "core/AppConstant.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Paths.h"

namespace {

constexpr float NineBySixteen = 0.5625f;

// Gives null for a missing path, so a broken scene leaves an empty anchor here instead of a crash.
Transform* FindTransform(const char* path) {
    GameObject* object = GameObject::Find(path);
    return object != nullptr ? object->transform() : nullptr;
}

template <class T>
T* FindOn(const char* path) {
    GameObject* object = GameObject::Find(path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// The flag exists only so that its initialiser runs at program start and registers the reset.
const bool resetRegistered = [] {
    StaticReset::Register(ResetCommonForTests);
    return true;
}();

} // namespace

// Drops the pointers into the scene and restores the defaults. A base size of zero also marks the
// fit as not taken, so RefitCamera does nothing until InitParam has run again.
void ResetCommonForTests() {
    Common::mainGameObject = nullptr;
    Common::firstLayerObj = nullptr;
    Common::secondLayerObj = nullptr;
    Common::thirdLayerObj = nullptr;
    Common::levelSceneTrans = nullptr;
    Common::levelTowerTrans = nullptr;
    Common::levelPlayerTrans = nullptr;
    Common::levelEffectTrans = nullptr;
    Common::levelBlockTrans = nullptr;
    Common::playerTrans = nullptr;
    Common::gameCamera = nullptr;
    Common::uiCamera = nullptr;
    Common::bgAudioSource = nullptr;
    Common::audioClipSource = nullptr;
    Common::clipAudioSource = nullptr;
    Common::aspectRatio = 1.0f;
    Common::baseOrthographicSize = 0.0f;
    Common::baseCameraPosition = glm::vec3(0.0f);
    Common::IntervalTime = 8.0f;
    Common::ItemSpeed = 15.0f;
    Common::DisValue = 4.0f;
    Common::Half = 0.5f;
}

// The {0} is left in the text as a placeholder for the caller to fill in.
std::string Common::StreamingAssets() { return AppConstant::StreamingAsset() + "Song/{0}.mp3"; }

// Creates the folder on the way; one that already exists is no error. On failure the path is still
// returned, after logging, so the caller meets the problem when it opens a file.
std::string Common::ApplicationPersistentPath() {
    const std::string folder = Paths::PersistentDataPath() + "/Song";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Error(error.message() + ": " + folder);
    }
    return folder + "/{0}.mp3";
}

// The anchors must be found before InitParam, which reads gameCamera.
void Common::OnAwaken() {
    FindAnchors();
    AppInit();
    InitParam();
}

void Common::FindAnchors() {
    mainGameObject = GameObject::Find("Game");
    firstLayerObj = GameObject::Find("Game/UIRoot/FirstLayer");
    secondLayerObj = GameObject::Find("Game/UIRoot/SecondLayer");
    thirdLayerObj = GameObject::Find("Game/UIRoot/ThirdLayer");
    levelSceneTrans = FindTransform("Game/Level/Scene");
    levelTowerTrans = FindTransform("Game/Level/Tower");
    levelPlayerTrans = FindTransform("Game/Level/Player");
    levelEffectTrans = FindTransform("Game/Level/Effect");
    levelBlockTrans = FindTransform("Game/Level/Block");
    playerTrans = FindTransform("Game/Player");
    gameCamera = FindOn<Camera>("Game/Main Camera");
    uiCamera = FindOn<Camera>("Game/UIRoot/UICamera");
    bgAudioSource = FindOn<AudioSource>("Game/Audio/BGMSource");
    audioClipSource = FindOn<AudioSource>("Game/Audio/AudioSource");
    clipAudioSource = FindOn<AudioSource>("Game/Audio/AudioSource");
}

void Common::AppInit() {
    Application::runInBackground = true;
    Screen::sleepTimeout = SleepTimeoutNeverSleep;
    World::Current().GetInput().multiTouchEnabled = false;
    Application::logMessageEnabled = true;
}

// Gives the factor by which the view is widened, at least 1 for any positive aspect, since the
// larger value is divided by the smaller. The 720 x 1560 frame has aspect 0.4615, giving 0.5625 /
// 0.4615 = 1.21875; an aspect of 0.75 gives 1.333. Zero or less means no usable frame and leaves
// the size unscaled.
float Common::ComputeAspectRatio(float aspect) {
    if (aspect <= 0.0f) {
        return 1.0f;
    }
    return aspect >= NineBySixteen ? aspect / NineBySixteen : NineBySixteen / aspect;
}

float Common::FrameAspect() {
    const Rect frame = Screen::PortraitFrame(AppConstant::ResolutionWidth / AppConstant::ResolutionHeight);
    return frame.height > 0.0f ? frame.width / frame.height : 0.0f;
}

void Common::InitParam() {
    aspectRatio = ComputeAspectRatio(FrameAspect());
    if (gameCamera == nullptr) {
        // The scene is broken; there is no camera to fit, but the game goes on.
        Log::Error("the game camera is missing, the camera fit is skipped");
        return;
    }
    // The base is saved before the size is multiplied. Running this twice without restoring the
    // camera would take the widened size as the base and widen it again.
    baseOrthographicSize = gameCamera->orthographicSize;
    baseCameraPosition = gameCamera->transform()->position();
    gameCamera->orthographicSize *= aspectRatio;
}

void Common::RefitCamera() {
    if (gameCamera == nullptr || baseOrthographicSize <= 0.0f || Screen::height() <= 0) {
        return;
    }
    aspectRatio = ComputeAspectRatio(FrameAspect());
    gameCamera->orthographicSize = baseOrthographicSize * aspectRatio;
    // Also undoes any shift left by an earlier framing.
    gameCamera->transform()->SetPosition(baseCameraPosition);
}

// Widens and moves the camera so that all points show inside freeRect, given in screen pixels as
// low corner (x, y) and high corner (z, w). With no points or an empty rectangle, the plain fit
// from RefitCamera stays.
void Common::FrameBoard(const std::vector<glm::vec3>& points, const glm::vec4& freeRect) {
    RefitCamera();
    if (gameCamera == nullptr || points.empty() || Screen::width() <= 0 || Screen::height() <= 0) {
        return;
    }
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // The free rectangle as fractions of the view, centred: -0.5 to 0.5.
    const glm::vec2 freeLow = glm::vec2(freeRect.x, freeRect.y) / screen - 0.5f;
    const glm::vec2 freeHigh = glm::vec2(freeRect.z, freeRect.w) / screen - 0.5f;
    // Past this check the room on both axes is positive, so the division below is sound.
    if (freeHigh.x <= freeLow.x || freeHigh.y <= freeLow.y) {
        return;
    }
    // Each point in the camera's plane, world units from the view's centre.
    const float size = gameCamera->orthographicSize;
    // The orthographic size is half the view's height in world units; the width follows from the
    // screen's shape.
    const glm::vec2 half(size * screen.x / screen.y, size);
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& point : points) {
        const glm::vec3 viewport = gameCamera->WorldToViewportPoint(point);
        const glm::vec2 at = (glm::vec2(viewport) - 0.5f) * 2.0f * half;
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    // Wide enough on both axes, never narrower than the fit.
    float scale = 1.0f;
    // With a half height of 10 and a free band from -0.3 to 0.4, the room is 0.7 * 20 = 14 units;
    // points spanning 21 units need a scale of 1.5.
    for (int axis = 0; axis < 2; ++axis) {
        const float room = (freeHigh[axis] - freeLow[axis]) * 2.0f * half[axis];
        scale = std::max(scale, (high[axis] - low[axis]) / room);
    }
    // Then the smallest move that brings every point inside, on each axis.
    glm::vec2 shift(0.0f);
    // Clamping zero gives no move when the points already fit. Continuing the example, the extent
    // is 30; points from -6 to 15 give least = 15 - 12 = 3 and most = -6 + 9 = 3, so the view
    // moves by 3. When the points fill the room exactly, rounding can put least just above most,
    // and std::clamp needs ordered bounds, hence the min and max.
    for (int axis = 0; axis < 2; ++axis) {
        const float extent = 2.0f * half[axis] * scale;
        const float least = high[axis] - freeHigh[axis] * extent; // the view's centre may not be below this
        const float most = low[axis] - freeLow[axis] * extent;    // nor above this
        shift[axis] = std::clamp(0.0f, std::min(least, most), std::max(least, most));
    }
    gameCamera->orthographicSize = size * scale;
    const Transform* view = gameCamera->transform();
    gameCamera->transform()->SetPosition(baseCameraPosition + view->right() * shift.x + view->up() * shift.y);
}

namespace {

// How much of the shapes (screen rectangles) lies under the widgets or outside the frame, in pixels.
float Covered(const std::vector<Rect>& shapes, const std::vector<Rect>& widgets, const Rect& frame) {
    // Areas are summed per widget, so a spot under two overlapping widgets counts twice.
    float covered = 0.0f;
    for (const Rect& shape : shapes) {
        for (const Rect& widget : widgets) {
            const glm::vec2 low = glm::max(shape.min(), widget.min());
            const glm::vec2 high = glm::min(shape.max(), widget.max());
            if (high.x > low.x && high.y > low.y) {
                covered += (high.x - low.x) * (high.y - low.y);
            }
        }
        const glm::vec2 low = glm::max(shape.min(), frame.min());
        const glm::vec2 high = glm::min(shape.max(), frame.max());
        // Each side is held at zero separately; otherwise a shape outside the frame on both axes
        // would multiply two negatives into a positive area.
        const float inside = std::max(high.x - low.x, 0.0f) * std::max(high.y - low.y, 0.0f);
        covered += shape.width * shape.height - inside;
    }
    return covered;
}

} // namespace

// Tries a grid of scales and shifts on the shapes' screen rectangles and moves the camera once, to
// the candidate with the least covered area. Some cover may remain if no candidate clears it.
// Invalid sizes or no shapes leave the plain fit.
void Common::FrameBoardAround(const std::vector<std::vector<glm::vec3>>& shapes, const std::vector<Rect>& widgets,
                              const Rect& frame) {
    RefitCamera();
    if (gameCamera == nullptr || shapes.empty() || Screen::width() <= 0 || Screen::height() <= 0 ||
        frame.width <= 0.0f || frame.height <= 0.0f) {
        return;
    }
    // Every shape as the fitted camera shows it.
    std::vector<Rect> fitted;
    for (const std::vector<glm::vec3>& shape : shapes) {
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        for (const glm::vec3& point : shape) {
            const glm::vec2 at(gameCamera->WorldToScreenPoint(point));
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
        // A shape without points keeps its inverted bounds and is left out.
        if (high.x >= low.x) {
            fitted.push_back({low.x, low.y, high.x - low.x, high.y - low.y});
        }
    }
    // An orthographic view widened by a scale and moved by a shift (pixels of the
    // fitted view) shows a point p at centre + (p - centre - shift) / scale.
    const glm::vec2 centre(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
    // One buffer, refilled by every coveredBy call, avoids an allocation per candidate.
    std::vector<Rect> moved(fitted.size());
    const auto coveredBy = [&](float scale, glm::vec2 shift) {
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            // With centre 360, a point at 560, shift 40 and scale 1.25, the result is 360 + 160 /
            // 1.25 = 488: moving the view right moves shapes left.
            const glm::vec2 low = centre + (fitted[i].min() - centre - shift) / scale;
            const glm::vec2 size = fitted[i].size() / scale;
            moved[i] = {low.x, low.y, size.x, size.y};
        }
        return Covered(moved, widgets, frame);
    };
    // Candidates from the fit outwards: each scale, then the shifts nearest first.
    constexpr int Steps = 6;
    // Six steps reach 24% of the frame each way, giving 13 * 13 = 169 shifts per scale.
    constexpr float ShiftStep = 0.04f; // of the frame's size
    std::vector<glm::vec2> shifts;
    for (int x = -Steps; x <= Steps; ++x) {
        for (int y = -Steps; y <= Steps; ++y) {
            shifts.push_back(glm::vec2(frame.width * ShiftStep * static_cast<float>(x),
                                       frame.height * ShiftStep * static_cast<float>(y)));
        }
    }
    // Nearest first, so among equally good shifts the smallest move wins; the stable sort keeps
    // ties in a fixed order.
    std::stable_sort(shifts.begin(), shifts.end(), [](glm::vec2 a, glm::vec2 b) {
        return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    float bestScale = 1.0f;
    glm::vec2 bestShift(0.0f);
    float least = coveredBy(1.0f, bestShift);
    // The small allowance keeps the 1.5 step despite rounding in the repeated additions. A plain
    // fit that covers nothing skips the search.
    for (float scale = 1.0f; scale <= 1.5f + 1e-4f && least > 0.0f; scale += 0.05f) {
        for (const glm::vec2 shift : shifts) {
            const float covered = coveredBy(scale, shift);
            // The margin keeps rounding noise from replacing a nearer candidate with a farther
            // one.
            if (covered < least - 1e-3f) {
                least = covered;
                bestScale = scale;
                bestShift = shift;
                if (covered <= 0.0f) {
                    // Leaves only the shift loop; the zero in least then ends the scale loop.
                    break;
                }
            }
        }
    }
    // The shift in world units along the view's own axes.
    const float unitsPerPixel = 2.0f * gameCamera->orthographicSize / static_cast<float>(Screen::height());
    const Transform* view = gameCamera->transform();
    // The shift is in pixels of the fitted view, so unitsPerPixel has to be taken before this
    // widening. At size 10 and height 1560, 39 pixels make 0.5 units.
    gameCamera->orthographicSize *= bestScale;
    gameCamera->transform()->SetPosition(baseCameraPosition + view->right() * (bestShift.x * unitsPerPixel) +
                                         view->up() * (bestShift.y * unitsPerPixel));
}
