// Every text of every screen fits its box in every language, at the design size
// and at a small window: a best-fit text shrinks no further than its smallest
// size, nothing runs past its rectangle, and no label leaves its button.

#include <sstream>
#include <string>
#include <vector>

#include "ads/HouseAdLayer.h"
#include "ads/sdk/LocalAdNetwork.h"
#include "engine/GameObject.h"
#include "engine/Language.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/PanelConfigScriptObject.h"
#include "ui/ScreensFixture.h"

namespace {

// How far a line's box may stand past its rectangle, in design units: the
// rounding of glyph advances at the window's pixel size.
constexpr float Slack = 1.0f;

std::string PathOf(const GameObject* object) {
    std::string path = object->name();
    for (const Transform* parent = object->transform()->parent(); parent != nullptr; parent = parent->parent()) {
        if (parent->gameObject()->name() == "FirstLayer" || parent->gameObject()->name() == "SecondLayer" ||
            parent->gameObject()->name() == "ThirdLayer") {
            break;
        }
        path = parent->gameObject()->name() + "/" + path;
    }
    return path;
}

const RectTransform* ButtonAround(const GameObject* object) {
    for (const Transform* at = object->transform()->parent(); at != nullptr; at = at->parent()) {
        if (at->gameObject()->GetComponent<Button>() != nullptr) {
            return dynamic_cast<const RectTransform*>(at);
        }
    }
    return nullptr;
}

// What is wrong with the text's layout, or "".
std::string Misfit(const Text& text) {
    const RectTransform* rect = text.rectTransform();
    if (rect == nullptr || text.text().empty()) {
        return "";
    }
    const TextLayout& layout = text.CurrentLayout();
    const Rect box = rect->rect();
    std::ostringstream out;
    if (!layout.fits || layout.extentSize.x > box.width + Slack || layout.extentSize.y > box.height + Slack) {
        out << "lines " << layout.extentSize.x << " x " << layout.extentSize.y << " at size " << layout.usedPixelSize
            << " in a box of " << box.width << " x " << box.height;
        return out.str();
    }
    // A label set inside its button stays inside it; a caption under an icon button stands outside by design.
    const RectTransform* button = ButtonAround(text.gameObject());
    const glm::vec3 centre = button != nullptr ? button->InverseTransformPoint(rect->TransformPoint(
                                                     glm::vec3(box.x + box.width * 0.5f, box.y + box.height * 0.5f, 0.0f)))
                                               : glm::vec3(0.0f);
    const Rect area = button != nullptr ? button->rect() : Rect{};
    if (button != nullptr && centre.x > area.x && centre.x < area.x + area.width && centre.y > area.y &&
        centre.y < area.y + area.height) {
        for (const glm::vec2 corner : {layout.extentMin, layout.extentMin + layout.extentSize}) {
            const glm::vec3 world = rect->TransformPoint(glm::vec3(text.BoxToLocal(corner), 0.0f));
            const glm::vec3 local = button->InverseTransformPoint(world);
            if (local.x < area.x - Slack || local.x > area.x + area.width + Slack || local.y < area.y - Slack ||
                local.y > area.y + area.height + Slack) {
                out << "leaves its button " << button->gameObject()->name() << " at (" << local.x << ", " << local.y
                    << ")";
                return out.str();
            }
        }
    }
    return "";
}

class TextFitTest : public ScreensTest {};

} // namespace

TEST_F(TextFitTest, EveryScreensTextsFitInEveryLanguageAtBothSizes) {
    const struct {
        int width;
        int height;
    } sizes[] = {{720, 1560}, {360, 780}};
    std::vector<std::string> misfits;
    int checked = 0;
    for (const Language::Choice& language : Language::Supported()) {
        for (const auto& size : sizes) {
            Fresh();
            Screen::SetSize(size.width, size.height);
            ASSERT_TRUE(Language::Select(language.code));
            // A player with everything open, so that the screens show their full selves.
            Record(21, 1);
            StartAtHome();
            const std::vector<PanelConfig> rows = PanelConfigScriptObject::Instance()->panelArr;
            for (const PanelConfig& row : rows) {
                UIPanelManager::Instance()->OpenPanel(row.panelType);
                world->Advance(0.5f);
                const BasePanel* panel = UIPanelManager::Instance()->GetPanel(row.panelType);
                if (panel == nullptr || panel->panelObj == nullptr) {
                    misfits.push_back(std::string(language.code) + ": " + PanelTypeName(row.panelType) + " did not open");
                    continue;
                }
                for (const Text* text : panel->panelObj->GetComponentsInChildren<Text>(true)) {
                    ++checked;
                    if (const std::string misfit = Misfit(*text); !misfit.empty()) {
                        misfits.push_back(std::string(language.code) + " " + std::to_string(size.width) + "x" +
                                          std::to_string(size.height) + " " + PathOf(text->gameObject()) + " \"" +
                                          text->text() + "\": " + misfit);
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
    std::string report;
    for (const std::string& misfit : misfits) {
        report += misfit + "\n";
    }
    EXPECT_TRUE(misfits.empty()) << report;
}

// The house ads draw over every screen: each one's headline and line fit the
// banner and the full-screen card in every language, and so do the card's notes.
TEST_F(TextFitTest, EveryHouseAdFitsInEveryLanguage) {
    StartAtHome();
    GameObject* prefab = Resources::LoadPrefab(HouseAdLayer::PrefabPath);
    ASSERT_NE(prefab, nullptr);
    GameObject* ads = World::Current().Spawn(prefab, GameObject::Find("Game/UIRoot")->transform(), "HouseAdsFit");
    // Laid out once, every part shown, as the layer shows them one at a time.
    for (const char* part : {"Banner", "FullScreen", "FullScreen/Card/Action", "FullScreen/Skip"}) {
        if (Transform* found = ads->transform()->Find(part)) {
            found->gameObject()->SetActive(true);
        }
    }
    world->Step();
    const auto widget = [&](const std::string& path) {
        Transform* found = ads->transform()->Find(path);
        return found != nullptr ? found->gameObject()->GetComponent<Text>() : nullptr;
    };
    Text* bannerHeadline = widget("Banner/Headline");
    Text* bannerBody = widget("Banner/Body");
    Text* headline = widget("FullScreen/Card/Headline");
    Text* body = widget("FullScreen/Card/Body");
    Text* note = widget("FullScreen/Card/Note");
    ASSERT_TRUE(bannerHeadline && bannerBody && headline && body && note);

    std::vector<std::string> misfits;
    const auto check = [&](const Text* text) {
        if (const std::string misfit = Misfit(*text); !misfit.empty()) {
            misfits.push_back(Language::Current() + " " + PathOf(text->gameObject()) + " \"" + text->text() + "\": " + misfit);
        }
    };
    for (const Language::Choice& language : Language::Supported()) {
        ASSERT_TRUE(Language::Select(language.code));
        for (const HouseCreative& creative : LocalAdNetwork::HouseCreatives(AdFormat::Banner)) {
            bannerHeadline->SetText(creative.headline);
            bannerBody->SetText(creative.body);
            check(bannerHeadline);
            check(bannerBody);
        }
        for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
            for (const HouseCreative& creative : LocalAdNetwork::HouseCreatives(format)) {
                headline->SetText(creative.headline);
                body->SetText(creative.body);
                check(headline);
                check(body);
            }
        }
        for (const char* line : {"Reward earned!", "Watch to the end for your reward"}) {
            note->SetText(line);
            check(note);
        }
        for (const Text* text : ads->GetComponentsInChildren<Text>(true)) {
            check(text);
        }
    }
    std::string report;
    for (const std::string& misfit : misfits) {
        report += misfit + "\n";
    }
    EXPECT_TRUE(misfits.empty()) << report;
}

// The check itself: a long word in a small box without best fit is caught, and
// best fit that reaches its smallest size without fitting is caught too.
TEST_F(TextFitTest, TheCheckCatchesAnOverflowingText) {
    GameObject* object = world->Get().CreateObject("Label", true);
    auto* rect = dynamic_cast<RectTransform*>(object->transform());
    ASSERT_NE(rect, nullptr);
    rect->SetSizeDelta({120.0f, 48.0f});
    Text* text = object->AddComponent<Text>();
    text->fontSize = 36.0f;
    text->SetPlainText("Short");
    EXPECT_EQ(Misfit(*text), "");
    text->SetPlainText("Einstellungen und noch mehr");
    EXPECT_NE(Misfit(*text), "");
    text->bestFit = true;
    text->minFontSize = 30.0f;
    EXPECT_NE(Misfit(*text), "");
    text->minFontSize = 8.0f;
    EXPECT_EQ(Misfit(*text), "");
}
