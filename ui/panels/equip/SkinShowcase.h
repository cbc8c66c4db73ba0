#pragma once
// The stage of the equipment screen's 3D preview. The models stand under the
// showcase anchor, far from the board; the showcase camera draws them with the
// board's own shading over the board and under the interface, aimed so that
// the model stands in the screen's preview window, on a podium, turning slowly.
// The camera is on only while the screen shows.

#include <string>

class GameObject;
class RectTransform;

class SkinShowcase {
public:
    // Below the scene's root "Game".
    static constexpr const char* RootPath = "Showcase";
    static constexpr const char* CameraPath = "Showcase/Camera";
    // The layer only the showcase camera draws.
    static constexpr int Layer = 12;
    // Seconds for one turn of a model.
    static constexpr float TurnTime = 12.0f;

    // Loads a skin's model under the anchor, on the showcase layer, turning.
    // Nothing (logged by the loader) for a missing model.
    static GameObject* Load(const std::string& prefab);
    // Removes a model at the end of the frame.
    static void Remove(GameObject* model);

    // Turns the stage on and aims it at the window; off hides it.
    void Show(bool show, RectTransform* window);
    // Aims the camera so the models stand in the window's middle.
    void Aim(RectTransform* window) const;
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};
