// The language the player reads: picked from the locale, looked up in the
// shipped catalogues, English when a catalogue is missing; and the Text that
// shows a message in it.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace {

struct LocaleCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

TEST(LanguageFromLocale, TakesTheFirstShippedLanguageInTheUsualOrder) {
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "es_ES.UTF-8", "es"},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", "de"},
        {nullptr, nullptr, "de_DE.UTF-8", "es_ES.UTF-8", "de"},
        {nullptr, "es_MX.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", "es"},
        // LANGUAGE is a list in order of preference; languages the game lacks are passed over.
        {"fr:de:es", nullptr, nullptr, "es_ES.UTF-8", "de"},
        {"pt_BR:es_AR", nullptr, nullptr, "de_DE.UTF-8", "es"},
        {"en_GB:de", nullptr, nullptr, "de_DE.UTF-8", "en"},
        // Nothing shipped in LANGUAGE: the locale variables still speak.
        {"fr:it", nullptr, nullptr, "de_CH.UTF-8", "de"},
        {"", "", "", "es_ES.UTF-8", "es"},
        // The first locale variable that is set decides, even for a language the game lacks.
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "en"},
        {nullptr, "C", nullptr, "de_DE.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "POSIX", "en"},
    };
    for (const LocaleCase& c : cases) {
        EXPECT_EQ(Language::FromLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.language ? c.language : "-") << " / " << (c.lcAll ? c.lcAll : "-") << " / "
            << (c.lcMessages ? c.lcMessages : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

TEST(LanguageFormat, FillsNumberedPlaceholdersInAnyOrder) {
    const struct {
        const char* pattern;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {"Level {0}", {"7"}, "Level 7"},
        {"{1} vor {0}", {"a", "b"}, "b vor a"},
        {"{0}{0}", {"x"}, "xx"},
        {"no placeholder", {"x"}, "no placeholder"},
        {"missing {1}", {"x"}, "missing {1}"},
        {"braces {} {x} {", {"x"}, "braces {} {x} {"},
        {"+{0} gold", {"150"}, "+150 gold"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Language::Format(c.pattern, c.arguments), c.expected) << c.pattern;
    }
}

class LanguageTest : public ::testing::Test {
protected:
    TestWorld world;
    LogCapture capture;

    std::string Folder(const std::string& name) {
        const std::string folder = world.DataFolder() + "/" + name;
        std::filesystem::create_directories(folder);
        return folder;
    }
};

TEST_F(LanguageTest, ShowsTheShippedCataloguesAndEnglishAsWritten) {
    EXPECT_EQ(Language::Current(), "en");
    EXPECT_EQ(Language::Translate("Start"), "Start");

    const std::uint64_t before = Language::Generation();
    ASSERT_TRUE(Language::Select("es"));
    EXPECT_EQ(Language::Current(), "es");
    EXPECT_GT(Language::Generation(), before);
    EXPECT_EQ(Language::Translate("Start"), "Jugar");
    EXPECT_EQ(Language::TranslateFormat("Level {0}", {"3"}), "Nivel 3");
    // A text the catalogue does not know stays as it is.
    EXPECT_EQ(Language::Translate("no such text in any catalogue"), "no such text in any catalogue");

    ASSERT_TRUE(Language::Select("de"));
    EXPECT_EQ(Language::Translate("Settings"), "Optionen");
    EXPECT_EQ(Language::Translate("Victory!"), "Sieg!");

    ASSERT_TRUE(Language::Select("en"));
    EXPECT_EQ(Language::Translate("Settings"), "Settings");
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(LanguageTest, TheLibrarysOwnMessagesStayInEnglish) {
    // They reach the log (a file that cannot be written), and log lines are never translated,
    // even where the system has the C library's Spanish messages installed.
    const std::string before = std::strerror(ENOENT);
    ASSERT_TRUE(Language::Select("es"));
    EXPECT_EQ(Language::Translate("Start"), "Jugar");
    EXPECT_EQ(std::string(std::strerror(ENOENT)), before);
    EXPECT_EQ(std::error_code(ENOENT, std::generic_category()).message(), before);
}

TEST_F(LanguageTest, AMissingCatalogueFallsBackToEnglishWithOneLine) {
    Language::SetCatalogueFolder(Folder("no-catalogues"));
    EXPECT_FALSE(Language::Select("de"));
    EXPECT_EQ(Language::Current(), "en");
    EXPECT_EQ(Language::Translate("Settings"), "Settings");
    ASSERT_EQ(capture.CountErrors(), 1);
    EXPECT_NE(capture.Errors()[0].find("de/LC_MESSAGES/towerconquest.mo"), std::string::npos) << capture.Errors()[0];
}

TEST_F(LanguageTest, ADamagedCatalogueFallsBackToEnglishWithOneLine) {
    const std::string folder = Folder("damaged");
    std::filesystem::create_directories(folder + "/es/LC_MESSAGES");
    std::ofstream(folder + "/es/LC_MESSAGES/towerconquest.mo") << "not a catalogue at all";
    Language::SetCatalogueFolder(folder);
    EXPECT_FALSE(Language::Select("es"));
    EXPECT_EQ(Language::Current(), "en");
    EXPECT_EQ(Language::Translate("Start"), "Start");
    EXPECT_EQ(capture.CountErrors(), 1);
}

TEST_F(LanguageTest, ALanguageTheGameLacksIsRefusedAndEnglishShown) {
    ASSERT_TRUE(Language::Select("es"));
    EXPECT_FALSE(Language::Select("fr"));
    EXPECT_EQ(Language::Current(), "en");
    EXPECT_EQ(capture.CountErrors(), 1);
}

TEST_F(LanguageTest, ATextFollowsTheLanguageButAPlainTextStaysAsWritten) {
    GameObject* object = world->CreateObject("Label", true);
    Text* message = object->AddComponent<Text>();
    Text* pattern = world->CreateObject("Level", true)->AddComponent<Text>();
    Text* name = world->CreateObject("Name", true)->AddComponent<Text>();
    message->SetText("Start");
    pattern->SetText("Level {0}", {"12"});
    // A player who named himself after a button keeps his name.
    name->SetPlainText("Start");

    EXPECT_EQ(message->text(), "Start");
    EXPECT_EQ(pattern->text(), "Level 12");
    ASSERT_TRUE(Language::Select("es"));
    EXPECT_EQ(message->text(), "Jugar");
    EXPECT_EQ(message->source(), "Start");
    EXPECT_EQ(pattern->text(), "Nivel 12");
    EXPECT_EQ(name->text(), "Start");
    ASSERT_TRUE(Language::Select("de"));
    EXPECT_EQ(message->text(), "Start");
    EXPECT_EQ(pattern->text(), "Level 12");
    ASSERT_TRUE(Language::Select("en"));
    EXPECT_EQ(pattern->text(), "Level 12");
}

} // namespace
