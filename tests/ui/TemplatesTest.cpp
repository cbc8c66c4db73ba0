#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

// Every shipped screen template and style loads, and every sprite it names is in the atlases.
TEST(UiTemplates, EveryTemplateLoadsAndFindsItsSprites) {
    TestWorld world;
    LogCapture capture;
    const auto templates = Resources::LoadAllPrefabs("UI");
    EXPECT_FALSE(templates.empty());
    for (GameObject* prefab : templates) {
        ASSERT_NE(prefab, nullptr);
        // Copies look their sprites up; a missing atlas or sprite logs its line.
        GameObject* copy = Instantiate(prefab);
        for (const Image* image : copy->GetComponentsInChildren<Image>(true)) {
            image->sprite();
        }
    }
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{});
}

TEST(UiTemplates, AStyleUseKeepsTheStylesAtlasWhenItNamesOnlyASprite) {
    TestWorld world;
    GameObject* dialog = Resources::LoadPrefab("UI/Styles/Dialog");
    ASSERT_NE(dialog, nullptr);
    const Transform* close = Instantiate(dialog)->transform()->Find("CloseBtn");
    ASSERT_NE(close, nullptr);
    const Image* image = close->gameObject()->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->spriteName(), "Btn_Close");
}
