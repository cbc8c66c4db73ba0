/*
 * Draws the local ad network's current screen with the widgets of a prefab and sends button
 * presses back to it. Attach spawns the prefab, adds the layer, wires its buttons and registers a
 * LayerViews with the network, which then passes each HouseAdScreen to Present. Present copies
 * that state into the banner, the full-screen card and the inspector page, touching a widget only
 * when its value changes. The layer decides nothing about the ads: it holds the network weakly,
 * and a press merely calls one of the network's methods.
 */
#include "ads/HouseAdLayer.h"

#include <cmath>

#include "ads/sdk/LocalAdNetwork.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

// Above every panel layer, for a layer that has no canvas to sit in.
constexpr int LayerSortingOrder = 1000;

// The network holds its views; the layer is a component that may go with its
// world, so the views only forward while it lives.
class LayerViews : public HouseAdViews {
public:
    explicit LayerViews(HouseAdLayer* target) : layer(target) {}
    void Present(const HouseAdScreen& screen) override {
        // The reference is asked anew on each call, so a screen presented after the layer has gone
        // is simply dropped.
        if (HouseAdLayer* current = layer.Get()) {
            current->Present(screen);
        }
    }

private:
    ObjectRef<HouseAdLayer> layer;
};

// A missing root or path gives null instead of an error. The code that uses the widgets checks for
// null, so a prefab lacking one still draws the rest.
GameObject* Child(GameObject* root, const char* path) {
    Transform* found = root != nullptr ? root->transform()->Find(path) : nullptr;
    return found != nullptr ? found->gameObject() : nullptr;
}

template <class T>
T* ChildComponent(GameObject* root, const char* path) {
    GameObject* object = Child(root, path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

void SetActive(GameObject* object, bool active) {
    // Present may repeat the same state many times, so an object already in the wanted state is
    // left alone.
    if (object != nullptr && object->activeSelf() != active) {
        object->SetActive(active);
    }
}

// Rounds up, so 4.2 seconds left reads "5" and the last second reads "1". The small subtraction
// absorbs float error: 5.00005 reads "5", not "6".
std::string CountdownText(float remaining) { return std::to_string(static_cast<int>(std::ceil(remaining - 1e-4f))); }

} // namespace

HouseAdLayer* HouseAdLayer::Attach(const std::shared_ptr<LocalAdNetwork>& network, GameObject* parent) {
    if (!network) {
        return nullptr;
    }
    GameObject* prefab = Resources::LoadPrefab(PrefabPath);
    if (prefab == nullptr) {
        Log::Error(std::string("the house ads cannot be drawn without their prefab ") + PrefabPath);
        return nullptr;
    }
    GameObject* object = World::Current().Spawn(prefab, parent != nullptr ? parent->transform() : nullptr, "HouseAds");
    // Without a parent the layer has to bring its own canvas and is marked persistent. Under a
    // parent it uses the canvas it is placed in and goes last among the siblings present at that
    // moment.
    if (parent == nullptr) {
        object->persistent = true;
        auto* canvas = object->AddComponent<Canvas>();
        canvas->sortingOrder = LayerSortingOrder;
        canvas->portraitFrame = true;
    } else {
        object->transform()->SetAsLastSibling();
    }
    auto* layer = object->AddComponent<HouseAdLayer>();
    // Must come before Wire, whose listeners copy this weak reference; copied earlier it would be
    // empty and the presses would do nothing.
    layer->network = network;
    layer->Wire();
    // Registered last, so the first screen the network presents meets a layer whose widgets are
    // found and wired.
    network->SetViews(std::make_shared<LayerViews>(layer));
    return layer;
}

void HouseAdLayer::Awake() { FindWidgets(); }

void HouseAdLayer::OnDestroy() {
    // The network may already be gone, in which case there is nothing to sign off from.
    if (const auto current = network.lock()) {
        current->SetViews(nullptr);
    }
}

void HouseAdLayer::FindWidgets() {
    GameObject* root = gameObject();
    banner = Child(root, "Banner");
    bannerArt = ChildComponent<Image>(root, "Banner/Art");
    bannerHeadline = ChildComponent<Text>(root, "Banner/Headline");
    bannerBody = ChildComponent<Text>(root, "Banner/Body");
    // The strip itself is the button, so a press anywhere on it counts as a press on the ad.
    bannerButton = ChildComponent<Button>(root, "Banner");

    fullScreen = Child(root, "FullScreen");
    card = ChildComponent<Button>(root, "FullScreen/Card");
    cardArt = ChildComponent<Image>(root, "FullScreen/Card/Art");
    headline = ChildComponent<Text>(root, "FullScreen/Card/Headline");
    body = ChildComponent<Text>(root, "FullScreen/Card/Body");
    note = ChildComponent<Text>(root, "FullScreen/Card/Note");
    countdown = Child(root, "FullScreen/Card/Countdown");
    countdownFill = ChildComponent<Image>(root, "FullScreen/Card/Countdown/Fill");
    seconds = ChildComponent<Text>(root, "FullScreen/Card/Countdown/Seconds");
    action = Child(root, "FullScreen/Card/Action");
    closeButton = Child(root, "FullScreen/CloseBtn");
    skip = Child(root, "FullScreen/Skip");

    inspector = Child(root, "Inspector");
    networkState = ChildComponent<Text>(root, "Inspector/Page/Network");
    inspectorClose = Child(root, "Inspector/Page/CloseBtn");
    rows.clear();
    GameObject* rowList = Child(root, "Inspector/Page/Rows");
    GameObject* first = Child(root, "Inspector/Page/Rows/Row");
    // Returning here leaves rows empty, so the inspector page still opens and shows the network
    // state, only without a list.
    if (rowList == nullptr || first == nullptr) {
        Log::Error("the ad inspector page has no row to list the formats in");
        return;
    }
    // One row per format; the prefab draws the first.
    for (int i = 0; i < 4; ++i) {
        // The copies are made from the first row while it still has the prefab's own texts. The
        // count of four is also the limit of what PresentInspector can list, so a further format
        // needs it raised.
        GameObject* row = i == 0 ? first : World::Current().Spawn(first, rowList->transform(), "Row");
        rows.push_back({ChildComponent<Text>(row, "Format"), ChildComponent<Text>(row, "State"),
                        ChildComponent<Text>(row, "Unit"), ChildComponent<Text>(row, "Detail")});
    }
}

void HouseAdLayer::Wire() {
    // A second pass would add each listener again, and one press would then reach the network
    // twice.
    if (wired) {
        return;
    }
    wired = true;
    // Builds a listener from one of the network's methods. It holds the network weakly, so a
    // button does not keep it alive, and the bool the method returns is ignored.
    const auto press = [weak = network](bool (LocalAdNetwork::*action)()) {
        return [weak, action] {
            if (const auto current = weak.lock()) {
                ((*current).*action)();
            }
        };
    };
    if (auto* close = closeButton != nullptr ? closeButton->GetComponent<Button>() : nullptr) {
        close->onClick.AddListener(press(&LocalAdNetwork::PressClose));
    }
    if (card != nullptr) {
        // The card, its action button and the banner all call PressAd, which is not told which of
        // them was pressed.
        card->onClick.AddListener(press(&LocalAdNetwork::PressAd));
    }
    if (auto* go = action != nullptr ? action->GetComponent<Button>() : nullptr) {
        go->onClick.AddListener(press(&LocalAdNetwork::PressAd));
    }
    if (bannerButton != nullptr) {
        bannerButton->onClick.AddListener(press(&LocalAdNetwork::PressAd));
    }
    if (auto* close = inspectorClose != nullptr ? inspectorClose->GetComponent<Button>() : nullptr) {
        close->onClick.AddListener(press(&LocalAdNetwork::CloseInspector));
    }
}

void HouseAdLayer::SetArt(Image* image, const std::string& sprite, std::string& shown) {
    // Compares with the name of the sprite last set, kept by the caller for each image, so the
    // atlas is consulted only when the art changes.
    if (image == nullptr || sprite == shown) {
        return;
    }
    shown = sprite;
    image->SetSprite(ArtAtlas, sprite);
}

void HouseAdLayer::SetText(Text* text, const std::string& value) {
    if (text != nullptr && text->text() != value) {
        text->SetText(value);
    }
}

void HouseAdLayer::Present(const HouseAdScreen& screen) {
    PresentBanner(screen.banner);
    PresentFullScreen(screen.fullScreen);
    PresentInspector(screen.inspector);
}

void HouseAdLayer::PresentBanner(const HouseAdScreen::Banner& strip) {
    SetActive(banner, strip.visible);
    // A hidden strip keeps its old art and texts. The remembered art name stays true as well, so
    // showing the same creative again sets nothing.
    if (!strip.visible) {
        return;
    }
    SetArt(bannerArt, strip.creative.art, bannerArtShown);
    SetText(bannerHeadline, strip.creative.headline);
    SetText(bannerBody, strip.creative.body);
}

void HouseAdLayer::PresentFullScreen(const HouseAdScreen::FullScreen& full) {
    SetActive(fullScreen, full.showing);
    if (!full.showing) {
        return;
    }
    const bool rewarded = full.format == AdFormat::Rewarded;
    SetArt(cardArt, full.creative.art, cardArtShown);
    SetText(headline, full.creative.headline);
    SetText(body, full.creative.body);
    if (note != nullptr) {
        // Only rewarded ads carry the note; for other formats its object is switched off.
        SetActive(note->gameObject(), rewarded);
        SetText(note, full.rewardEarned ? "Reward earned!" : "Watch to the end for your reward");
    }
    const bool counting = full.remaining > 0.0f;
    SetActive(countdown, counting);
    // Once the countdown is over, its place on the card asks the player in.
    SetActive(action, !counting);
    if (counting) {
        SetText(seconds, CountdownText(full.remaining));
        // The check on the full length prevents a division by zero. The fill runs from 1 down to
        // 0: with 3 of 5 seconds left it is 0.6.
        if (countdownFill != nullptr && full.countdown > 0.0f) {
            countdownFill->SetFillAmount(full.remaining / full.countdown);
        }
    }
    SetActive(closeButton, full.closable);
    // Shown only while a rewarded ad can be closed before its reward is earned. Once it is earned
    // the skip goes and the close button stays.
    SetActive(skip, rewarded && full.closable && !full.rewardEarned);
}

void HouseAdLayer::PresentInspector(const HouseAdScreen::Inspector& page) {
    SetActive(inspector, page.open);
    if (!page.open) {
        return;
    }
    SetText(networkState, "Network: " + page.networkState);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (i >= page.rows.size()) {
            continue;
        }
        const InspectorRow& entry = page.rows[i];
        SetText(row.format, AdFormatName(entry.format));
        // Reduces a state such as "failed: no fill" to "failed"; the reason moves to the detail
        // text below.
        SetText(row.state, entry.state.rfind("failed", 0) == 0 ? "failed" : entry.state);
        SetText(row.unit, entry.adUnitId.empty() ? "no ad unit yet" : entry.adUnitId);
        std::string detail = std::to_string(entry.requests) + " requested, " + std::to_string(entry.fills) +
                             " filled, " + std::to_string(entry.failures) + " failed, " +
                             std::to_string(entry.impressions) + " shown";
        if (entry.state.rfind("failed: ", 0) == 0) {
            // The prefix "failed: " is 8 characters long, so "failed: no fill" adds a second line
            // "no fill". A bare "failed" adds none.
            detail += "\n" + entry.state.substr(8);
        }
        SetText(row.detail, detail);
    }
}
