// Editing an input field: UTF-8 typing and deleting by whole characters, the
// character limit, selections, the clipboard, IME compositions, and the events.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiPlatform.h"
#include "engine/ui/Utf8Edit.h"
#include "ui/UiScene.h"

namespace {

// Gives each test a fresh field on the scene's canvas: an image to press, with a text and a
// placeholder as its children. Input goes in through the event system, as a player's would, and
// comes back out through the field's text, the label's text, and the two lists that the listeners
// fill.
class InputFieldTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        GameObject* object = Widget("NameInput", {0.0f, 0.0f}, {400.0f, 96.0f});
        object->AddComponent<Image>();
        GameObject* label = Widget("Text", {0.0f, 0.0f}, {360.0f, 80.0f}, object);
        text = label->AddComponent<Text>();
        text->alignment = TextAnchor::MiddleLeft;
        GameObject* hint = Widget("Placeholder", {0.0f, 0.0f}, {360.0f, 80.0f}, object);
        hint->AddComponent<Text>()->SetText("Your name");
        field = object->AddComponent<InputField>();
        // The field finds its text and its placeholder by these child names, so a child renamed
        // above must be renamed here too.
        field->Deserialize(nlohmann::json::parse(R"({"textComponent": "Text", "placeholder": "Placeholder"})"));
        // The listeners capture the fixture itself, and the lists keep every value in order. A
        // test can therefore check how often an event fired as well as its last value.
        field->onValueChanged.AddListener([this](const std::string& value) { changes.push_back(value); });
        field->onEndEdit.AddListener([this](const std::string& value) { ends.push_back(value); });
    }
    void Focus() { Click(CentreOf(field->gameObject())); }
    void Type(const std::string& utf8) { Events().TextInput(utf8); }
    void Key(UiKey key, unsigned modifiers = 0) { Events().KeyDown(key, modifiers); }

    InputField* field = nullptr;
    Text* text = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

} // namespace

TEST_F(InputFieldTest, APressFocusesAndStartsTextInput) {
    EXPECT_FALSE(field->isFocused());
    Focus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(Events().currentSelectedGameObject(), field->gameObject());
    EXPECT_TRUE(UiPlatform::Current().TextInputActive());
    // A press elsewhere ends the editing with the text as it is.
    Type("Ann");
    Click(Screen({50.0f, 50.0f}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(UiPlatform::Current().TextInputActive());
    // Comparing the whole list also proves that the end event fired once.
    EXPECT_EQ(ends, std::vector<std::string>{"Ann"});
}

TEST_F(InputFieldTest, TypingAndBackspaceWorkOnWholeCharacters) {
    Focus();
    // Focus alone does not hide the hint. It goes only when there is text, which is checked again
    // after the typing.
    EXPECT_TRUE(text->gameObject()->transform()->parent()->Find("Placeholder")->gameObject()->GetComponent<Text>()->enabled());
    Type("Zoë");
    Type("日本");
    Type("🙂");
    EXPECT_EQ(field->text(), "Zoë日本🙂");
    EXPECT_EQ(text->text(), "Zoë日本🙂");
    EXPECT_FALSE(field->placeholder()->enabled());

    // Each backspace takes one character: 4, 3, 3 and 2 bytes.
    Key(UiKey::Backspace);
    EXPECT_EQ(field->text(), "Zoë日本");
    Key(UiKey::Backspace);
    EXPECT_EQ(field->text(), "Zoë日");
    // From "Zoë日", Home and two steps right put the caret after "Zo", so Delete takes both bytes
    // of "ë" and leaves "Zo日".
    Key(UiKey::Home);
    Key(UiKey::Right);
    Key(UiKey::Right);
    Key(UiKey::Delete);
    EXPECT_EQ(field->text(), "Zo日");
    // One step left puts the caret between "Z" and "o". Backspace then takes the "Z" and leaves
    // the caret at the very start.
    Key(UiKey::Left);
    Key(UiKey::Backspace);
    EXPECT_EQ(field->text(), "o日");
    EXPECT_EQ(field->caretPosition(), 0);
    EXPECT_EQ(changes.back(), "o日");
    // Three inputs typed and four deletions make seven. Home and the arrow keys move the caret
    // without reporting a change.
    EXPECT_EQ(changes.size(), 7u) << "one change per edit";
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 4;
    Focus();
    // Seven characters of three bytes each come in one input. The first four, 12 bytes, are kept
    // and the rest dropped; a limit in bytes would have kept only one whole character.
    Type("日本語のなまえ");
    EXPECT_EQ(field->text(), "日本語の");
    Type("x");
    EXPECT_EQ(field->text(), "日本語の") << "a full field takes nothing more";
    // The limit holds for text set by code as well as for typed text.
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, ControlCharactersAreNotTyped) {
    Focus();
    // Only the tab and the newline are dropped; the letters of the same input still arrive.
    Type("a\tb\nc");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, SelectionsAreReplacedCopiedCutAndPasted) {
    Focus();
    Type("Player One");
    Key(UiKey::Home);
    // With Shift held the start of the selection stays at Home while the caret moves six
    // characters, the length of "Player".
    for (int i = 0; i < 6; ++i) {
        Key(UiKey::Right, ModShift);
    }
    EXPECT_EQ(field->SelectedText(), "Player");
    Key(UiKey::C, ModControl);
    EXPECT_EQ(UiPlatform::Current().GetClipboard(), "Player");
    // Copying leaves the selection in place, so the typed word replaces "Player" rather than going
    // in beside it.
    Type("Hero");
    EXPECT_EQ(field->text(), "Hero One");
    Key(UiKey::A, ModControl);
    Key(UiKey::X, ModControl);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(UiPlatform::Current().GetClipboard(), "Hero One");
    Key(UiKey::V, ModControl);
    // The second paste doubles the text, which shows that a paste neither uses up the clipboard
    // nor leaves its text selected. A selected paste would be replaced by the next one.
    Key(UiKey::V, ModControl);
    EXPECT_EQ(field->text(), "Hero OneHero One");
}

TEST_F(InputFieldTest, AnImeCompositionShowsUntilItIsTyped) {
    Focus();
    Type("名");
    Events().TextEditing("まえ", 3);
    EXPECT_EQ(field->text(), "名") << "a composition is not text yet";
    EXPECT_EQ(text->text(), "名まえ") << "but it shows at the caret";
    // Only the typed "名" counts as a change; showing the composition reports nothing.
    EXPECT_TRUE(changes.size() == 1u);
    Key(UiKey::Backspace);
    EXPECT_EQ(field->text(), "名") << "the IME's own keys edit the composition";
    // The composition is emptied before its result is typed. If it stayed open, the label would
    // still show it beside the new text.
    Events().TextEditing("", 0);
    Type("前");
    EXPECT_EQ(field->text(), "名前");
    EXPECT_EQ(text->text(), "名前");
}

TEST_F(InputFieldTest, ReturnEndsTheEditing) {
    Focus();
    Type("Bo");
    // Return finishes the editing instead of adding a line, and the text is reported once.
    Key(UiKey::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Bo"});
    Type("b");
    EXPECT_EQ(field->text(), "Bo") << "nothing reaches an unfocused field";
}

TEST_F(InputFieldTest, PressingPlacesTheCaretUnderThePointer) {
    Focus();
    Type("abcdef");
    const TextLayout& layout = text->CurrentLayout();
    // Six letters have a caret stop before each and one after the last, so seven. The test must
    // stop here if there are fewer, because index 3 is read next.
    ASSERT_GE(layout.carets.size(), 7u);
    // The caret stop before "d", in screen space.
    const CaretStop& beforeD = layout.carets[3];
    // The point lies one unit right of the stop, so that stop is the nearest, and halfway down the
    // first line. It then passes from the text's box to local, world and screen space, because a
    // click is given in screen space.
    const glm::vec2 local = text->BoxToLocal({beforeD.x + 1.0f, layout.lines[0].top + layout.lines[0].height * 0.5f});
    const glm::vec2 screen = canvas->WorldToScreenPoint(text->transform()->TransformPoint({local.x, local.y, 0.0f}));
    Click(screen);
    EXPECT_EQ(field->caretPosition(), 3);
    // Typing proves that the press moved the real insertion point and left the text of the focused
    // field alone.
    Type("X");
    EXPECT_EQ(field->text(), "abcXdef");
}

TEST(Utf8Edit, StepsOverWholeCharacters) {
    // The characters take 1, 2, 3 and 4 bytes, so they start at offsets 0, 1, 3 and 6 and the text
    // ends at 10. The offsets below are all bytes.
    const std::string text = "a\xC3\xAB\xE6\x97\xA5\xF0\x9F\x99\x82"; // a ë 日 🙂
    EXPECT_EQ(Utf8Edit::Next(text, 0), 1);
    EXPECT_EQ(Utf8Edit::Next(text, 1), 3);
    EXPECT_EQ(Utf8Edit::Next(text, 3), 6);
    EXPECT_EQ(Utf8Edit::Next(text, 6), 10);
    // At the end there is nothing to step over and the offset stays, just as Previous stays at 0.
    EXPECT_EQ(Utf8Edit::Next(text, 10), 10);
    EXPECT_EQ(Utf8Edit::Previous(text, 10), 6);
    EXPECT_EQ(Utf8Edit::Previous(text, 6), 3);
    EXPECT_EQ(Utf8Edit::Previous(text, 0), 0);
    EXPECT_EQ(Utf8Edit::Boundary(text, 8), 6) << "inside the emoji";
    EXPECT_EQ(Utf8Edit::CountCharacters(text), 4);
    // The limit is in characters, so two of them keep three bytes.
    EXPECT_EQ(Utf8Edit::Truncate(text, 2), "a\xC3\xAB");
}
