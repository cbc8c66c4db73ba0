#pragma once
// The game's tuning constants, its scene anchors and the camera fit. The start-up
// sequence that creates the managers lives with the wiring above the game's parts.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Rect.h"

class AudioSource;
class Camera;
class GameObject;
class Transform;

class Common {
public:
    // Tuning values, in the order the game declares them.
    static constexpr float MaxDistance = 5000.0f;
    static inline const glm::vec3 HidePos = glm::vec3(1.0f) * MaxDistance;
    static inline const glm::vec2 HideUIPos = glm::vec2(5000.0f, 5000.0f);
    static inline float DisValue = 4.0f;
    static inline float Half = 0.5f;
    static inline const std::string StrKey = GAME_SAVE_KEY;
    static inline const std::string StrIV = GAME_SAVE_IV;
    static constexpr float OpenPanelTime = 0.3f;
    static constexpr float ClosePanelTime = 0.2f;
    static constexpr float PlayTweenerTime = 0.2f;
    static constexpr float LineHeight = 0.1f;
    static constexpr float ItemRate = 2.0f;
    static constexpr float DragLimit = 2.0f;
    static constexpr float RayDistance = 100.0f;
    static inline float ItemSpeed = 15.0f;
    static constexpr int TowerNum = 3;
    static constexpr int MaxBlood = 64;
    static constexpr float UpgradTime = 3.0f;
    static inline float IntervalTime = 8.0f;
    static constexpr float AttackTime = 4.0f;
    static constexpr int TEN = 10;
    static constexpr float ArrowSpeed = 150.0f;
    static constexpr float ArrowHeightScale = 5.0f;
    static constexpr float ArrowArea = 10.0f;
    static constexpr int Twenty = 20;
    static constexpr int Five = 5;
    static constexpr int OneThousand = 1000;

    // Scene anchors, found once at start-up.
    static GameObject* MainGameObject() { return mainGameObject; }
    static GameObject* FirstLayerObj() { return firstLayerObj; }
    static GameObject* SecondLayerObj() { return secondLayerObj; }
    static GameObject* ThirdLayerObj() { return thirdLayerObj; }
    static Transform* LevelSceneTrans() { return levelSceneTrans; }
    static Transform* LevelTowerTrans() { return levelTowerTrans; }
    static Transform* LevelPlayerTrans() { return levelPlayerTrans; }
    static Transform* LevelEffectTrans() { return levelEffectTrans; }
    static Transform* LevelBlockTrans() { return levelBlockTrans; }
    static Transform* PlayerTrans() { return playerTrans; }
    static Camera* GameCamera() { return gameCamera; }
    static Camera* UICamera() { return uiCamera; }
    static AudioSource* BGAudioSource() { return bgAudioSource; }
    static AudioSource* AudioClipSource() { return audioClipSource; }
    static AudioSource* ClipAudioSource() { return clipAudioSource; }

    static float AspectRatio() { return aspectRatio; }

    // "{0}" stands for a song's name.
    static std::string StreamingAssets();
    static std::string ApplicationPersistentPath();

    // Lifecycle moments forwarded by the root component: waking finds the
    // anchors, sets the application flags and fits the camera.
    static void OnAwaken();
    static void OnDestroyen() {}
    static void OnApplicationPausen(bool state) { (void)state; }

    // The camera correction for a screen of the given aspect (width / height).
    static float ComputeAspectRatio(float aspect);
    // The aspect the camera is fitted for: the screen's, or in a window wider
    // than the 720 x 1560 design the design's own, so the board inside the
    // centred portrait frame looks as it does on a phone and the view simply
    // reaches further to the sides.
    static float FrameAspect();
    // Fits the game camera again after the screen changed size (a resized
    // window): the camera's size from the scene with the new screen's correction.
    static void RefitCamera();
    // Frames the board so that every point (world positions: the towers'
    // labels) lands inside the free rectangle of the screen (pixels, origin at
    // the lower left: left, bottom, right, top), the part the screen's own
    // widgets leave clear. From the camera's fit: the view moves as little as it
    // must and widens only when moving is not enough. A refit drops the frame.
    static void FrameBoard(const std::vector<glm::vec3>& points, const glm::vec4& freeRect);
    // Frames the waiting board behind a screen: each shape (the world corners of
    // a tower's parts) is kept off every widget's rectangle and inside the frame
    // (screen pixels, origin at the lower left), widening the view from the fit
    // only as far as it must and moving it as little as it can; where no frame
    // clears them all, the one that covers least of the shapes. A refit drops it.
    static void FrameBoardAround(const std::vector<std::vector<glm::vec3>>& shapes, const std::vector<Rect>& widgets,
                                 const Rect& frame);

private:
    static void FindAnchors();
    static void AppInit();
    static void InitParam();

    static inline GameObject* mainGameObject = nullptr;
    static inline GameObject* firstLayerObj = nullptr;
    static inline GameObject* secondLayerObj = nullptr;
    static inline GameObject* thirdLayerObj = nullptr;
    static inline Transform* levelSceneTrans = nullptr;
    static inline Transform* levelTowerTrans = nullptr;
    static inline Transform* levelPlayerTrans = nullptr;
    static inline Transform* levelEffectTrans = nullptr;
    static inline Transform* levelBlockTrans = nullptr;
    static inline Transform* playerTrans = nullptr;
    static inline Camera* gameCamera = nullptr;
    static inline Camera* uiCamera = nullptr;
    static inline AudioSource* bgAudioSource = nullptr;
    static inline AudioSource* audioClipSource = nullptr;
    static inline AudioSource* clipAudioSource = nullptr;
    static inline float aspectRatio = 1.0f;
    static inline float baseOrthographicSize = 0.0f;
    static inline glm::vec3 baseCameraPosition{0.0f};

    friend void ResetCommonForTests();
};

// Back to the values of a fresh start (the test fixture uses it).
void ResetCommonForTests();
