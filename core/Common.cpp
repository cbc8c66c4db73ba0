#include "core/Common.h"

#include <filesystem>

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

Transform* FindTransform(const char* path) {
    GameObject* object = GameObject::Find(path);
    return object != nullptr ? object->transform() : nullptr;
}

template <class T>
T* FindOn(const char* path) {
    GameObject* object = GameObject::Find(path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

const bool resetRegistered = [] {
    StaticReset::Register(ResetCommonForTests);
    return true;
}();

} // namespace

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
    Common::IntervalTime = 8.0f;
    Common::ItemSpeed = 15.0f;
    Common::DisValue = 4.0f;
    Common::Half = 0.5f;
}

std::string Common::StreamingAssets() { return AppConstant::StreamingAsset() + "Song/{0}.mp3"; }

std::string Common::ApplicationPersistentPath() {
    const std::string folder = Paths::PersistentDataPath() + "/Song";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Error(error.message() + ": " + folder);
    }
    return folder + "/{0}.mp3";
}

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

float Common::ComputeAspectRatio(float aspect) {
    if (aspect <= 0.0f) {
        return 1.0f;
    }
    return aspect >= NineBySixteen ? aspect / NineBySixteen : NineBySixteen / aspect;
}

void Common::InitParam() {
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    aspectRatio = ComputeAspectRatio(aspect);
    if (gameCamera == nullptr) {
        // The scene is broken; there is no camera to fit, but the game goes on.
        Log::Error("the game camera is missing, the camera fit is skipped");
        return;
    }
    baseOrthographicSize = gameCamera->orthographicSize;
    gameCamera->orthographicSize *= aspectRatio;
}

void Common::RefitCamera() {
    if (gameCamera == nullptr || baseOrthographicSize <= 0.0f || Screen::height() <= 0) {
        return;
    }
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    aspectRatio = ComputeAspectRatio(aspect);
    gameCamera->orthographicSize = baseOrthographicSize * aspectRatio;
}
