/*
 * Edits a string of UTF-8 bytes through two byte offsets, the caret and the other end of the
 * selection, and keeps an IME's composition apart from that string until it is typed. Pointer, key
 * and text events do nothing to the text unless the field is focused and not read-only. After an
 * edit, Refresh copies the string, with the composition put in at the caret, to the label. The
 * caret graphic, a child of the label, finds its field by walking up the hierarchy and asks it for
 * rectangles, which are measured on the label's layout, so label and offsets must agree.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiJson.h"
#include "engine/ui/UiPlatform.h"
#include "engine/ui/Utf8Edit.h"

namespace {

// Half a blink: the caret is shown this long, then hidden as long.
constexpr float BlinkSeconds = 0.53f;
constexpr const char* CaretObjectName = "Caret";

// Unscaled time keeps the caret blinking when game time is slowed or stopped. Without a world the
// clock stands at 0.
float Now() {
    const World* world = World::CurrentOrNull();
    return world != nullptr ? world->Time().unscaledTime : 0.0f;
}

// A one-line field takes no line breaks, tabs or other control characters.
std::string Printable(const std::string& typed) {
    std::string result;
    result.reserve(typed.size());
    for (char c : typed) {
        // The cast matters where char is signed: the bytes of a multi-byte character are 0x80 and
        // above, would compare as negative and be dropped. With it "é" (C3 A9) passes whole, while
        // "a", tab, "b" becomes "ab".
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            result.push_back(c);
        }
    }
    return result;
}

// The caret stop of a byte offset, or the nearest before it.
const CaretStop* StopFor(const TextLayout& layout, int offset) {
    // The loop runs to the end, so the last stop at or before the offset wins. With stops at 0, 1
    // and 3, offset 2 gives the stop at 1. An offset before them all gives the first stop, and
    // only a layout without stops gives null.
    const CaretStop* best = nullptr;
    for (const CaretStop& stop : layout.carets) {
        if (stop.byteOffset <= offset) {
            best = &stop;
        }
    }
    return best != nullptr ? best : (layout.carets.empty() ? nullptr : &layout.carets.front());
}

} // namespace

void InputField::Deserialize(const nlohmann::json& data) {
    Selectable::Deserialize(data);
    // A negative limit becomes 0, which means no limit.
    characterLimit = std::max(0, UiJson::Int(data, "characterLimit", characterLimit));
    readOnly = UiJson::Bool(data, "readOnly", readOnly);
    caretColor = UiJson::Color(data, "caretColor", caretColor);
    selectionColor = UiJson::Color(data, "selectionColor", selectionColor);
    caretWidth = UiJson::Float(data, "caretWidth", caretWidth);
    if (data.contains("textComponent") && data["textComponent"].is_string()) {
        textRef.SetPath(data["textComponent"].get<std::string>());
    }
    if (data.contains("placeholder") && data["placeholder"].is_string()) {
        placeholderRef.SetPath(data["placeholder"].get<std::string>());
    }
    // Last, because the text is cut to the character limit read above and shown through the label
    // path set above.
    SetTextWithoutNotify(UiJson::Text(data, "text", value));
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    // Gives up the selection only if this field holds it, so that disabling one field does not end
    // the editing in another.
    if (EventSystem* events = EventSystem::Find(); events != nullptr && events->currentSelectedGameObject() == gameObject()) {
        events->SetSelectedGameObject(nullptr);
    }
    Selectable::OnDisable();
}

// Refreshing on each update also restores a label or placeholder that something else has changed
// in the meantime.
void InputField::Update() {
    Selectable::Update();
    Refresh();
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    value = characterLimit > 0 ? Utf8Edit::Truncate(text, characterLimit) : text;
    // A shorter text can leave both offsets past its end, so they are cut to its length first and
    // then put on a character boundary, since a new text may have a multi-byte character there.
    caret = std::min(caret, static_cast<int>(value.size()));
    anchor = std::min(anchor, static_cast<int>(value.size()));
    caret = Utf8Edit::Boundary(value, caret);
    anchor = Utf8Edit::Boundary(value, anchor);
    if (gameObject() != nullptr) {
        Refresh();
    }
}

void InputField::SetText(const std::string& text) {
    const std::string before = value;
    SetTextWithoutNotify(text);
    // Compared after the cut, so only a real change is told: with limit 3 and "abc" in the field,
    // setting "abcd" stays silent.
    if (value != before) {
        onValueChanged.Invoke(value);
    }
}

std::string InputField::Shown() const {
    if (composing.empty()) {
        return value;
    }
    // With "ab", the caret at 1 and "x" composing this gives "axb"; value itself stays "ab".
    return value.substr(0, static_cast<std::size_t>(caret)) + composing + value.substr(static_cast<std::size_t>(caret));
}

void InputField::Refresh() {
    const std::string shown = Shown();
    // The label is set only when it differs, as this runs on each update.
    if (Text* label = textComponent(); label != nullptr && (label->translated() || label->source() != shown)) {
        // What the player types is shown as typed, never looked up as a message.
        label->SetPlainText(shown);
    }
    if (Text* hint = placeholder()) {
        // A composition counts as content here, so the placeholder goes away with the first
        // composed character, before value holds anything.
        hint->SetEnabled(shown.empty());
    }
}

void InputField::EnsureCaretGraphic() {
    Text* label = textComponent();
    // Looked up by name, so repeated focusing adds no second caret object.
    if (label == nullptr || label->transform()->Find(CaretObjectName) != nullptr) {
        return;
    }
    GameObject* object = World::Current().CreateObject(CaretObjectName, true);
    object->SetLayer(label->gameObject()->layer());
    object->transform()->SetParent(label->transform(), false);
    auto* rect = dynamic_cast<RectTransform*>(object->transform());
    // Stretched over the whole label with no size difference and with the label's own pivot, the
    // caret object has the same local space as the label. AppendCaretMesh relies on this: it
    // computes in the label's space, and the caret graphic draws the result unchanged.
    rect->SetAnchorMin(glm::vec2(0.0f));
    rect->SetAnchorMax(glm::vec2(1.0f));
    rect->SetPivot(label->rectTransform()->pivot());
    rect->SetSizeDelta(glm::vec2(0.0f));
    rect->SetAnchoredPosition(glm::vec2(0.0f));
    object->AddComponent<InputCaret>();
}

Rect InputField::ScreenArea() const {
    const Canvas* own = canvas();
    const RectTransform* rect = rectTransform();
    // Without a canvas there is no way to screen points, and the area is empty.
    if (own == nullptr || rect == nullptr) {
        return Rect{};
    }
    const auto corners = rect->GetWorldCorners();
    const glm::vec2 low = own->WorldToScreenPoint(corners[0]);
    const glm::vec2 high = own->WorldToScreenPoint(corners[2]);
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

void InputField::OnSelect() {
    // A field that is not interactable stays unfocused even when selected, and OnDeselect then
    // returns early without telling onEndEdit.
    if (!IsInteractable()) {
        return;
    }
    focused = true;
    blinkStart = Now();
    EnsureCaretGraphic();
    // A read-only field still gets focus and caret, so its text can be selected and copied, but it
    // starts no text input.
    if (!readOnly) {
        UiPlatform::Current().StartTextInput(ScreenArea());
    }
}

void InputField::OnDeselect() {
    if (!focused) {
        return;
    }
    // The state is settled before the event: focus off, the unfinished composition dropped, the
    // selection collapsed to the caret and the label refreshed. A listener on onEndEdit therefore
    // sees the field as it will stay.
    focused = false;
    composing.clear();
    anchor = caret;
    UiPlatform::Current().StopTextInput();
    Refresh();
    onEndEdit.Invoke(value);
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button != 0 || !IsInteractable()) {
        return;
    }
    if (EventSystem* events = EventSystem::Find()) {
        events->SetSelectedGameObject(gameObject());
    }
    composing.clear();
    // Sets the anchor as well, which is the fixed end that a following drag extends from. A double
    // click then replaces this with the whole text.
    SetCaret(OffsetAt(data.position));
    if (data.clickCount >= 2) {
        SelectAll();
    }
}

void InputField::OnBeginDrag(PointerEventData& data) { OnDrag(data); }

void InputField::OnDrag(PointerEventData& data) {
    if (!focused || data.button != 0) {
        return;
    }
    SetCaret(OffsetAt(data.position), true);
}

int InputField::OffsetAt(glm::vec2 screenPoint) const {
    const Text* label = textComponent();
    const Canvas* own = canvas();
    if (label == nullptr || own == nullptr) {
        return static_cast<int>(value.size());
    }
    const glm::vec2 local = own->ScreenToLocalPoint(*label->rectTransform(), screenPoint);
    const Rect area = label->rectTransform()->rect();
    // Local y grows upwards, while the layout measures down from the top left corner. With area.y
    // -20, height 40 and local y 15, the point lies 5 below the top.
    const glm::vec2 box(local.x - area.x, area.y + area.height - local.y);
    const TextLayout& layout = label->CurrentLayout();
    if (layout.carets.empty()) {
        return static_cast<int>(value.size());
    }
    // The line under the point (the nearest one above or below), then the nearest stop on it.
    int line = 0;
    for (const TextLine& candidate : layout.lines) {
        if (box.y >= candidate.top) {
            line = static_cast<int>(&candidate - layout.lines.data());
        }
    }
    const CaretStop* best = nullptr;
    for (const CaretStop& stop : layout.carets) {
        if (stop.line == line && (best == nullptr || std::abs(stop.x - box.x) < std::abs(best->x - box.x))) {
            best = &stop;
        }
    }
    const int offset = best != nullptr ? best->byteOffset : static_cast<int>(value.size());
    // The offset belongs to the label's layout, so it is limited to the length of value before it
    // serves as a caret.
    return Utf8Edit::Boundary(value, std::min(offset, static_cast<int>(value.size())));
}

// The caret is the end that moves. When extending, the anchor stays put and the range between them
// is the selection. Restarting the blink shows the caret at once in its new place.
void InputField::SetCaret(int position, bool extendSelection) {
    caret = Utf8Edit::Boundary(value, position);
    if (!extendSelection) {
        anchor = caret;
    }
    blinkStart = Now();
}

void InputField::SelectAll() {
    anchor = 0;
    caret = static_cast<int>(value.size());
}

std::string InputField::SelectedText() const {
    const int from = std::min(caret, anchor);
    const int to = std::max(caret, anchor);
    return value.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

// The caret may stand on either side of the anchor. In "hello" with caret 1 and anchor 4, "ell"
// goes and both end at 1. Nothing is told here: callers compare value and call Changed.
void InputField::DeleteSelection() {
    const int from = std::min(caret, anchor);
    const int to = std::max(caret, anchor);
    value.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    caret = anchor = from;
}

void InputField::Insert(const std::string& typed) {
    std::string clean = Printable(typed);
    if (HasSelection()) {
        DeleteSelection();
    }
    if (characterLimit > 0) {
        // Counted after the selection is gone, so the replaced characters make room. With limit 5
        // and "ell" selected in "hello", 3 characters fit. The room can be negative when the limit
        // was lowered after the text was set, hence the max.
        const int room = characterLimit - Utf8Edit::CountCharacters(value);
        clean = Utf8Edit::Truncate(clean, std::max(room, 0));
    }
    if (clean.empty()) {
        return;
    }
    value.insert(static_cast<std::size_t>(caret), clean);
    // Advances by bytes, not characters: "é" moves the caret by 2.
    caret += static_cast<int>(clean.size());
    anchor = caret;
}

// Refreshes before the event, so a listener finds the label already showing the new text.
void InputField::Changed() {
    blinkStart = Now();
    Refresh();
    onValueChanged.Invoke(value);
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused || readOnly) {
        return;
    }
    composing.clear();
    const std::string before = value;
    Insert(utf8);
    if (value != before) {
        Changed();
    } else {
        // The label may still show the composition just cleared, even if value stayed the same,
        // for instance because the limit was reached.
        Refresh();
    }
}

void InputField::OnTextEditing(const std::string& composition, int cursor) {
    if (!focused || readOnly) {
        return;
    }
    // A composition replaces the selection as soon as it begins, since it is shown at the caret.
    // An empty one leaves the selection alone.
    if (HasSelection() && !composition.empty()) {
        const std::string before = value;
        DeleteSelection();
        if (value != before) {
            Changed();
        }
    }
    composing = Printable(composition);
    composingCursor = std::clamp(cursor, 0, static_cast<int>(composing.size()));
    blinkStart = Now();
    Refresh();
}

// Tells whether the field used the key. Keys that may edit leave the switch by break and meet the
// comparison at the end; keys that only move or select return at once.
bool InputField::OnKeyDown(UiKey key, unsigned modifiers) {
    if (!focused) {
        return false;
    }
    // While an IME composes, its own keys edit the composition.
    if (!composing.empty()) {
        return key != UiKey::Return && key != UiKey::Escape;
    }
    const bool shift = (modifiers & ModShift) != 0;
    const bool control = (modifiers & ModControl) != 0;
    const std::string before = value;
    switch (key) {
    case UiKey::Backspace:
        if (readOnly) {
            return true;
        }
        if (HasSelection()) {
            DeleteSelection();
        } else if (caret > 0) {
            // Goes back a whole character: in "aé" with the caret at 3, the start is 1 and two
            // bytes are erased.
            const int from = Utf8Edit::Previous(value, caret);
            value.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(caret - from));
            caret = anchor = from;
        }
        break;
    case UiKey::Delete:
        if (readOnly) {
            return true;
        }
        if (HasSelection()) {
            DeleteSelection();
        } else if (caret < static_cast<int>(value.size())) {
            const int to = Utf8Edit::Next(value, caret);
            // The caret is already at the start of the gap, so both offsets stay valid.
            value.erase(static_cast<std::size_t>(caret), static_cast<std::size_t>(to - caret));
        }
        break;
    case UiKey::Left:
        // Without shift, a selection collapses to its left end instead of moving a further
        // character: caret 5 and anchor 2 give 2.
        if (HasSelection() && !shift) {
            SetCaret(std::min(caret, anchor));
        } else {
            SetCaret(Utf8Edit::Previous(value, caret), shift);
        }
        return true;
    case UiKey::Right:
        if (HasSelection() && !shift) {
            SetCaret(std::max(caret, anchor));
        } else {
            SetCaret(Utf8Edit::Next(value, caret), shift);
        }
        return true;
    case UiKey::Home: SetCaret(0, shift); return true;
    case UiKey::End: SetCaret(static_cast<int>(value.size()), shift); return true;
    case UiKey::A:
        // A plain letter is reported as unused; its text arrives through OnTextInput.
        if (!control) {
            return false;
        }
        SelectAll();
        return true;
    case UiKey::C:
        if (!control) {
            return false;
        }
        if (HasSelection()) {
            UiPlatform::Current().SetClipboard(SelectedText());
        }
        return true;
    case UiKey::X:
        if (!control) {
            return false;
        }
        if (HasSelection() && !readOnly) {
            // Copied first, as deleting removes the text it reads.
            UiPlatform::Current().SetClipboard(SelectedText());
            DeleteSelection();
        }
        break;
    case UiKey::V:
        if (!control) {
            return false;
        }
        if (!readOnly) {
            // Pasted text takes the same way as typed text, so control characters are dropped and
            // the limit holds.
            Insert(UiPlatform::Current().GetClipboard());
        }
        break;
    case UiKey::Return:
    case UiKey::Escape:
        // Both keys end the editing alike and keep the text; escape does not bring back an earlier
        // one.
        if (EventSystem* events = EventSystem::Find()) {
            events->SetSelectedGameObject(nullptr);
        }
        return true;
    case UiKey::Tab:
    case UiKey::None: return false;
    }
    // Backspace at the start, or a cut without a selection, changes nothing: no event, yet the key
    // counts as used.
    if (value != before) {
        Changed();
    }
    return true;
}

bool InputField::CaretVisible() const {
    if (!focused) {
        return false;
    }
    // Counted from blinkStart over a period of 1.06 seconds: hidden after 0.6, visible again after
    // 1.2 (0.14 into the next period).
    return std::fmod(Now() - blinkStart, BlinkSeconds * 2.0f) < BlinkSeconds;
}

void InputField::AppendCaretMesh(UiMesh& mesh) const {
    const Text* label = textComponent();
    if (!focused || label == nullptr) {
        return;
    }
    const TextLayout& layout = label->CurrentLayout();
    auto lineOf = [&layout](int index) -> const TextLine* {
        return index >= 0 && index < static_cast<int>(layout.lines.size()) ? &layout.lines[static_cast<std::size_t>(index)]
                                                                            : nullptr;
    };
    const float fallbackHeight = label->fontSize * 1.2f;
    auto column = [&](int offset, float& x, float& top, float& height) {
        x = 0.0f;
        top = 0.0f;
        height = fallbackHeight;
        // Any caret stop in the layout gives a result here, so the two branches below serve only a
        // layout without stops.
        if (const CaretStop* stop = StopFor(layout, offset)) {
            x = stop->x;
            if (const TextLine* line = lineOf(stop->line)) {
                top = line->top;
                height = line->height;
            }
        } else if (const TextLine* first = lineOf(0)) {
            x = first->left;
            top = first->top;
            height = first->height;
        } else {
            // An empty field: where the alignment puts a line.
            const Rect area = label->rectTransform()->rect();
            const int index = static_cast<int>(label->alignment);
            // The alignment index holds column and row, three to a row: index 4 gives half the
            // width and half the height left over.
            x = static_cast<float>(index % 3) * 0.5f * area.width;
            top = static_cast<float>(index / 3) * 0.5f * (area.height - height);
        }
    };
    auto box = [&](float x, float top, float width, float height, const glm::vec4& colour) {
        // Turns a box measured downwards into a rectangle with its origin at the bottom, as local
        // y grows upwards.
        const glm::vec2 upper = label->BoxToLocal({x, top});
        const glm::vec2 lower = label->BoxToLocal({x + width, top + height});
        mesh.AddRect(Rect{upper.x, lower.y, lower.x - upper.x, upper.y - lower.y}, Rect{0.0f, 0.0f, 1.0f, 1.0f}, colour);
    };

    if (!composing.empty()) {
        float startX = 0.0f;
        float endX = 0.0f;
        float top = 0.0f;
        float height = 0.0f;
        column(caret, startX, top, height);
        // The label shows the composition inside the text, so its end is the caret plus its length
        // in bytes: caret 1 and two composed bytes are underlined from 1 to 3.
        column(caret + static_cast<int>(composing.size()), endX, top, height);
        box(startX, top + height - 3.0f, std::max(endX - startX, 1.0f), 2.0f, caretColor);
        float cursorX = 0.0f;
        column(caret + composingCursor, cursorX, top, height);
        if (CaretVisible()) {
            box(cursorX - caretWidth * 0.5f, top, caretWidth, height, caretColor);
        }
        return;
    }
    // A selection is drawn steadily and in place of the caret, whatever the blink.
    if (HasSelection()) {
        const int from = std::min(caret, anchor);
        const int to = std::max(caret, anchor);
        float fromX = 0.0f;
        float toX = 0.0f;
        float top = 0.0f;
        float height = 0.0f;
        column(from, fromX, top, height);
        column(to, toX, top, height);
        box(fromX, top, toX - fromX, height, selectionColor);
        return;
    }
    if (CaretVisible()) {
        float x = 0.0f;
        float top = 0.0f;
        float height = 0.0f;
        column(caret, x, top, height);
        box(x - caretWidth * 0.5f, top, caretWidth, height, caretColor);
    }
}

void InputCaret::PopulateMesh(UiMesh& mesh) const {
    // The nearest field above wins, at any depth; without one nothing is drawn.
    for (const Transform* at = transform()->parent(); at != nullptr; at = at->parent()) {
        if (const InputField* field = at->gameObject()->GetComponent<InputField>()) {
            field->AppendCaretMesh(mesh);
            return;
        }
    }
}
