// The language row of the settings dialog: a press shows the game in that
// language at once, on every open panel, and the choice outlives the run.

#include <cstdlib>

#include "engine/Language.h"
#include "engine/platform/KeyValueStore.h"
#include "ui/LanguageSetting.h"
#include "ui/ScreensFixture.h"

namespace {

class LanguageSwitchTest : public ScreensTest {
protected:
    void OpenSettingsOverHome() {
        StartAtHome();
        ASSERT_EQ(Run("click GamePanel/SettingBtn\nwait-until SettingPanel/MusicBtn 2\nwait 0.5\n"), "");
    }
};

} // namespace

TEST_F(LanguageSwitchTest, APressRedrawsTheSettingsAndTheHomeScreenBehindIt) {
    OpenSettingsOverHome();
    ASSERT_EQ(Run("expect-text SettingPanel/Dialog/Title/TitleText Settings\n"
                  "expect-text GamePanel/StartBtn/Label Start\n"
                  "expect-text GamePanel/Level Level 1\n"
                  "expect-sprite SettingPanel/LanguageBtn_en Btn_Blue\n"
                  "expect-sprite SettingPanel/LanguageBtn_es Btn_Grey\n"),
              "");

    EXPECT_EQ(Run("click SettingPanel/LanguageBtn_es\n"
                  "expect-text SettingPanel/Dialog/Title/TitleText Ajustes\n"
                  "expect-text SettingPanel/Dialog/MusicBtn/Caption Música\n"
                  "expect-text SettingPanel/Dialog/Language/Caption Idioma\n"
                  "expect-sprite SettingPanel/LanguageBtn_es Btn_Blue\n"
                  "expect-sprite SettingPanel/LanguageBtn_en Btn_Grey\n"
                  // The home screen and the navigation bar behind the dialog, the
                  // level line that the code composes among them.
                  "expect-text GamePanel/StartBtn/Label Jugar\n"
                  "expect-text GamePanel/Level Nivel 1\n"
                  "expect-text CommonPanel/Bottom/Battle/BattleBtn/BattleText Batalla\n"
                  // A language names itself in every language.
                  "expect-text SettingPanel/Dialog/Language/LanguageBtn_de/Label Deutsch\n"),
              "");
    EXPECT_EQ(Language::Current(), "es");
    EXPECT_EQ(KeyValueStore::GetString(LanguageSetting::PrefsKey), "es");

    EXPECT_EQ(Run("click SettingPanel/LanguageBtn_de\n"
                  "expect-text SettingPanel/Dialog/Title/TitleText Optionen\n"
                  "expect-text GamePanel/Level Level 1\n"
                  "expect-text CommonPanel/Bottom/Battle/BattleBtn/BattleText Kampf\n"
                  "click SettingPanel/CloseBtn\n"
                  "wait 0.3\n"
                  "expect-text GamePanel/SettingBtn/Caption Optionen\n"),
              "");

    // A panel opened later is in the language from its first frame.
    EXPECT_EQ(Run("click GamePanel/SettingBtn\nwait-until SettingPanel/MusicBtn 2\n"
                  "click SettingPanel/LanguageBtn_en\n"
                  "expect-text GamePanel/StartBtn/Label Start\n"
                  "expect-text SettingPanel/Dialog/Title/TitleText Settings\n"),
              "");
    EXPECT_EQ(KeyValueStore::GetString(LanguageSetting::PrefsKey), "en");
    EXPECT_TRUE(capture->Errors().empty());
}

TEST_F(LanguageSwitchTest, TheSavedChoiceWinsOverTheSystemAndAnUnknownOneIsForgotten) {
    KeyValueStore::SetString(LanguageSetting::PrefsKey, "de");
    LanguageSetting::ApplyAtStart();
    EXPECT_EQ(Language::Current(), "de");

    // Not a shipped language: dropped, and the system's locale decides.
    KeyValueStore::SetString(LanguageSetting::PrefsKey, "xx");
    LanguageSetting::ApplyAtStart();
    EXPECT_EQ(Language::Current(), Language::FromEnvironment());
    EXPECT_FALSE(KeyValueStore::HasKey(LanguageSetting::PrefsKey));
}
