#pragma once
// Design resolution, screen size and the data folders.

#include <string>

#include <glm/vec2.hpp>

class AppConstant {
public:
    static constexpr float ResolutionWidth = 720.0f;
    static constexpr float ResolutionHeight = 1560.0f;

    static int ScreenWidth();
    static int ScreenHeight();

    // Never assigned by the game; kept for the canvas helpers that read them.
    static inline float CanvasWidth = 0.0f;
    static inline float CanvasHeight = 0.0f;
    static glm::vec2 CenterPoint() { return {CanvasWidth * 0.5f, CanvasHeight * 0.5f}; }
    static float RealWidthScale() { return CanvasWidth / ResolutionWidth; }
    static float RealHeightScale() { return CanvasHeight / ResolutionHeight; }

    static std::string Version();
    // Streaming-assets folder followed by "/".
    static std::string StreamingAsset();
    // "file://" + persistent data folder + "/".
    static std::string PersistentDataPath();
    // "file://" + application data folder + "/".
    static std::string DataPath();
    // The save folder: persistent data folder + "/json/".
    static std::string JsonDataPath();
};
