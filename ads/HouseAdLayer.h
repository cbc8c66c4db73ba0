#pragma once
// Draws the local ad network's house ads with the UI toolkit, on a layer above
// every panel: the banner strip along the bottom, the full-screen ad with its
// countdown and close button, and the ad inspector page. The player's presses
// go back to the network (close, a tap on the ad, the inspector's close).
//
// The layer is built from the prefab "Prefabs/Ads/HouseAds"; the network calls
// Present every frame through the views it was given (Attach).

#include <memory>
#include <string>
#include <vector>

#include "ads/sdk/HouseAdScreen.h"
#include "engine/Component.h"

class Button;
class Image;
class LocalAdNetwork;
class Text;

class HouseAdLayer : public ComponentOf<HouseAdLayer> {
public:
    static constexpr const char* Name = "HouseAdLayer";
    static constexpr const char* PrefabPath = "Prefabs/Ads/HouseAds";
    // The atlas of the house ads' pictures.
    static constexpr const char* ArtAtlas = "Ads";

    // Builds the layer under parent (the canvas' root, as its last child, so it
    // draws above and is hit before every panel) and makes it the network's
    // views. Null, with one error line, when the prefab cannot be loaded.
    static HouseAdLayer* Attach(const std::shared_ptr<LocalAdNetwork>& network, GameObject* parent);

    void Awake() override;
    void OnDestroy() override;

    // Shows what the network has on the screen now.
    void Present(const HouseAdScreen& screen);

private:
    struct Row {
        Text* format = nullptr;
        Text* state = nullptr;
        Text* unit = nullptr;
        Text* detail = nullptr;
    };

    void FindWidgets();
    void Wire();
    void PresentBanner(const HouseAdScreen::Banner& banner);
    void PresentFullScreen(const HouseAdScreen::FullScreen& full);
    void PresentInspector(const HouseAdScreen::Inspector& inspector);
    static void SetArt(Image* image, const std::string& sprite, std::string& shown);
    static void SetText(Text* text, const std::string& value);

    std::weak_ptr<LocalAdNetwork> network;

    GameObject* banner = nullptr;
    Image* bannerArt = nullptr;
    Text* bannerHeadline = nullptr;
    Text* bannerBody = nullptr;
    Button* bannerButton = nullptr;
    std::string bannerArtShown;

    GameObject* fullScreen = nullptr;
    Button* card = nullptr;
    Image* cardArt = nullptr;
    Text* headline = nullptr;
    Text* body = nullptr;
    Text* note = nullptr;
    GameObject* countdown = nullptr;
    Image* countdownFill = nullptr;
    Text* seconds = nullptr;
    GameObject* action = nullptr; // the call to action that takes the countdown's place
    GameObject* closeButton = nullptr;
    GameObject* skip = nullptr;
    std::string cardArtShown;

    GameObject* inspector = nullptr;
    Text* networkState = nullptr;
    std::vector<Row> rows;
    GameObject* inspectorClose = nullptr;

    bool wired = false;
};
