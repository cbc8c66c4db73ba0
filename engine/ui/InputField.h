#pragma once
// A one-line text field the player types into (the player's name). Pressing it
// gives it the keyboard focus and puts the caret under the pointer; dragging
// selects. Typed text (UTF-8, from the keyboard or an IME) replaces the
// selection; an IME's composition shows underlined at the caret until it is
// typed. Backspace and delete remove whole characters; left, right, home and
// end move the caret (with shift they select); control A, C, X and V select
// all, copy, cut and paste through the platform clipboard. Return, escape or a
// press elsewhere ends the editing. The character limit counts characters, not
// bytes. The text shows in the field's text component; its placeholder shows
// while the field is empty.
//
// Prefab fields: those of every selectable, "text", "characterLimit" (0: none),
// "textComponent" and "placeholder" (paths of Text objects below the field),
// "caretColor", "selectionColor", "caretWidth", "readOnly".
// Listen on onValueChanged (the text after every change) and onEndEdit (the
// text when editing ends).

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class InputField : public ComponentOf<InputField, Selectable> {
public:
    static constexpr const char* Name = "InputField";

    void Deserialize(const nlohmann::json& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    unsigned HandledPointerEvents() const override {
        return Selectable::HandledPointerEvents() | PointerEvent::BeginDrag | PointerEvent::Drag |
               PointerEvent::EndDrag;
    }
    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData&) override {}

    bool AcceptsFocus() const override { return true; }
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnTextEditing(const std::string& composition, int cursor) override;
    bool OnKeyDown(UiKey key, unsigned modifiers) override;

    const std::string& text() const { return value; }
    // Cut to the character limit; tells onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    int characterLimit = 0;
    bool readOnly = false;
    glm::vec4 caretColor{0.2f, 0.2f, 0.25f, 1.0f};
    glm::vec4 selectionColor{0.4f, 0.6f, 1.0f, 0.45f};
    float caretWidth = 3.0f;

    bool isFocused() const { return focused; }
    // Byte offsets into the text: the caret, and the other end of the selection.
    int caretPosition() const { return caret; }
    int selectionAnchor() const { return anchor; }
    void SetCaret(int position, bool extendSelection = false);
    void SelectAll();
    std::string SelectedText() const;
    const std::string& composition() const { return composing; }

    Text* textComponent() const { return textRef.Get(this); }
    Text* placeholder() const { return placeholderRef.Get(this); }

    // For the caret graphic: rectangles in the text component's local space.
    bool CaretVisible() const;
    void AppendCaretMesh(UiMesh& mesh) const;

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

private:
    // The text as shown: the composition stands at the caret.
    std::string Shown() const;
    void Refresh();
    void Insert(const std::string& typed);
    void DeleteSelection();
    bool HasSelection() const { return caret != anchor; }
    void Changed();
    // The byte offset of the text nearest to a screen point.
    int OffsetAt(glm::vec2 screenPoint) const;
    void EnsureCaretGraphic();
    Rect ScreenArea() const;

    UiRef<Text> textRef;
    UiRef<Text> placeholderRef;
    std::string value;
    std::string composing;
    int composingCursor = 0;
    int caret = 0;
    int anchor = 0;
    bool focused = false;
    float blinkStart = 0.0f;
};

// Draws an input field's caret, selection and composition underline above its
// text. The field adds it by itself, as a child of its text component.
class InputCaret : public ComponentOf<InputCaret, Graphic> {
public:
    static constexpr const char* Name = "InputCaret";
    InputCaret() { raycastTarget = false; }
    bool IsBehaviour() const override { return false; }
    void PopulateMesh(UiMesh& mesh) const override;
};
