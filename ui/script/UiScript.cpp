/*
 * Plays a text script of user actions and checks against the running interface. LoadText parses
 * every line into a command before anything runs. Then, for each frame, BeforeFrame starts
 * commands and feeds the pending one's input, the world runs, and AfterFrame judges the result and
 * moves on. RunReady and Start share one Pending record, which holds the single command that needs
 * more than an instant. Widgets are found through Resolve and presses aimed through PointAt. The
 * first failure stops the script and keeps its message.
 */
#include "ui/script/UiScript.h"

#include <SDL_keyboard.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/platform/SafeFiles.h"
#include "engine/platform/WindowInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "ui/UIPanelManager.h"
#include "ui/script/WidgetProbe.h"

namespace {

// The length of a UTF-8 sequence starting at text[at] that is sound, or 0.
std::size_t SoundSequence(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned int lowest = 0;
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points
    // past 0x10FFFF, so neither opens a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    // The shift leaves just the payload bits of the lead: 0x1F, 0x0F or 0x07 for two, three or
    // four bytes. For E2 82 AC the lead gives 2, the next byte makes 0x82 and the last 0x20AC.
    unsigned int point = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    // The lower bound refuses overlong spellings: E0 9F BF decodes to 0x7FF, below the 0x800 that
    // three bytes must reach.
    return point >= lowest && point <= 0x10FFFF && !surrogate ? length : 0;
}

// text with every control byte and every byte outside sound UTF-8 written as
// \xNN, so that a binary script never sends raw bytes to the console.
std::string Printable(const std::string& text) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
        } else if (const std::size_t length = byte >= 0x80 ? SoundSequence(text, i) : 0; length > 0) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
            // Just one byte is skipped after an escape, so a sound sequence starting at the very
            // next byte is still recognised.
            ++i;
        }
    }
    return out;
}

constexpr float DesignWidth = 720.0f;
constexpr float DesignHeight = 1560.0f;
constexpr float DefaultWaitLimit = 60.0f;
// Frame 0 presses, frames 1 to 7 move and frame 8 releases, so a drag takes nine frames.
constexpr int DragSteps = 8;
// A player's double click: the second press this long after the first.
constexpr double DoubleClickGap = 0.15;

std::string Trim(const std::string& text) {
    // The carriage return counts as blank, so scripts with Windows line ends parse the same, since
    // getline leaves it at the end of each line.
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// The first word and the rest of the line after one run of spaces.
std::pair<std::string, std::string> SplitWord(const std::string& text) {
    const auto space = text.find_first_of(" \t");
    if (space == std::string::npos) {
        return {text, {}};
    }
    const auto rest = text.find_first_not_of(" \t", space);
    return {text.substr(0, space), rest == std::string::npos ? std::string() : text.substr(rest)};
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    // The whole text must be used up, so "1.5s" fails, and from_chars also reads "inf" and "nan",
    // which isfinite refuses. On a false result out may already have been overwritten.
    return result.ec == std::errc() && result.ptr == end && !text.empty() && std::isfinite(out);
}

// "X,Y" in design units.
bool ParsePoint(const std::string& text, glm::vec2& out) {
    // Splits at the first comma, so "1,2,3" fails: "2,3" is not one number.
    const auto comma = text.find(',');
    return comma != std::string::npos && ParseFloat(text.substr(0, comma), out.x) &&
           ParseFloat(text.substr(comma + 1), out.y);
}

bool IsShown(const GameObject* object) {
    if (object == nullptr || !object->activeInHierarchy()) {
        return false;
    }
    // A hidden panel is parked far away; anything under it is not on screen.
    const glm::vec3 position = object->transform()->position();
    return glm::length(position - Common::HidePos) > 1000.0f && !WidgetProbe::IsFadedOut(object);
}

// The object's names from its root down, "Game/UIRoot/SecondLayer/...".
std::string PathOf(const GameObject* object) {
    std::string path;
    for (const Transform* at = object != nullptr ? object->transform() : nullptr; at != nullptr; at = at->parent()) {
        path = path.empty() ? at->gameObject()->name() : at->gameObject()->name() + "/" + path;
    }
    return path;
}

bool IsWithin(const GameObject* object, const GameObject* ancestor) {
    // The walk starts at the object itself, so an object is within itself; a null object is within
    // nothing.
    for (const Transform* at = object != nullptr ? object->transform() : nullptr; at != nullptr; at = at->parent()) {
        if (at->gameObject() == ancestor) {
            return true;
        }
    }
    return false;
}

// Lays out every canvas now, so a widget that appeared this frame is where the
// next press will look for it.
void RefreshCanvases() {
    if (EventSystem* events = EventSystem::Find()) {
        for (Canvas* canvas : events->Canvases()) {
            canvas->Refresh();
        }
    }
}

// The centre of a UI element in screen pixels; false for anything else.
bool CentreOf(const GameObject* object, glm::vec2& screen) {
    const auto* rect = object != nullptr ? dynamic_cast<const RectTransform*>(object->transform()) : nullptr;
    const Camera* camera = Common::UICamera();
    if (rect == nullptr || camera == nullptr) {
        return false;
    }
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rectangle
    // wherever its pivot sits.
    const auto corners = rect->GetWorldCorners();
    const glm::vec3 point = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    screen = {point.x, point.y};
    return true;
}

// What a press at the point would land on: nothing, the object itself (or a
// part of it, or the element it is drawn on), or another widget in front of it.
// A widget that takes no press at that point (a label, a picture) is never
// "covered": it can only be read, and reading needs nothing but that it shows.
enum class PressLands { Nowhere, OnIt, Covered, NotATarget };
// Relies on the raycast listing the front-most hit first. coveredBy is written only for Covered
// and NotATarget; callers read it only in those cases.
PressLands WherePressLands(const GameObject* object, glm::vec2 screen, std::string& coveredBy) {
    std::vector<RaycastResult> hits;
    EventSystem::Get().RaycastAll(screen, hits);
    if (hits.empty()) {
        return PressLands::Nowhere;
    }
    const GameObject* top = hits.front().gameObject.Get();
    // Both directions count: a press on a button may hit its label, and a label may be named where
    // the button beneath it takes the press.
    if (IsWithin(top, object) || IsWithin(object, top)) {
        return PressLands::OnIt;
    }
    // The object is hit, but further back than top, so something else would swallow the press.
    for (const RaycastResult& hit : hits) {
        if (IsWithin(hit.gameObject.Get(), object)) {
            coveredBy = PathOf(top);
            return PressLands::Covered;
        }
    }
    coveredBy = PathOf(top);
    return PressLands::NotATarget;
}

bool PressesHeld() {
    const EventSystem* events = EventSystem::Find();
    return events != nullptr && events->PressesHeld();
}

// Shown, and a press at its centre would reach it: no other widget over it and
// no screen change holding the presses.
bool IsReachable(const GameObject* object) {
    if (!IsShown(object)) {
        return false;
    }
    RefreshCanvases();
    glm::vec2 screen{0.0f};
    if (!CentreOf(object, screen)) {
        // Without a rectangle or a UI camera there is no point to test, so being shown is enough.
        return true;
    }
    std::string coveredBy;
    switch (WherePressLands(object, screen, coveredBy)) {
    case PressLands::Covered:
        return false;
    case PressLands::OnIt:
        // Held presses matter only for something that would take one. A label ends in the default
        // case and can be read while the screen still changes.
        return !PressesHeld();
    default:
        return true;
    }
}

// "A|B|C" names alternatives: the first one a press would reach now, else the
// first one (whose failure then explains what went wrong). A plain path is itself.
std::string FirstReachable(const std::string& paths) {
    if (paths.find('|') == std::string::npos) {
        return paths;
    }
    std::vector<std::string> choices;
    std::size_t start = 0;
    while (start <= paths.size()) {
        // A missing bar is clamped to the end of the text, which closes the last choice. "A|B"
        // yields "A" from 0 to 1, then "B" from 2 to 3, and start becomes 4, ending the loop. At
        // least one choice is always stored, so front() below has an element.
        const std::size_t bar = std::min(paths.find('|', start), paths.size());
        choices.push_back(paths.substr(start, bar - start));
        start = bar + 1;
    }
    for (const std::string& choice : choices) {
        if (IsReachable(UiScript::Resolve(choice))) {
            return choice;
        }
    }
    return choices.front();
}
} // namespace

// The state of the one command under way. Kind None means the next command may start. The field
// until is a deadline or a start time on the unscaled clock, and frame tells which step of the
// input comes next.
struct UiScript::Pending {
    enum class Kind { None, Wait, WaitUntil, Settle, Click, DoubleClick, Drag, Key, Type };
    Kind kind = Kind::None;
    double until = 0.0;
    std::string path;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    int frame = 0;
    KeyCode key = KeyCode::None;
    std::string text;
};

UiScript::UiScript() : pending(std::make_unique<Pending>()) {
    // The listener captures this, so the destructor has to remove it before the object goes.
    logHandle = Log::AddListener([this](const LogLine& line) { OnLog(line.text); });
}

UiScript::~UiScript() { Log::RemoveListener(logHandle); }

// Lines pile up from construction on, until an expect-log finds its text and empties the list.
void UiScript::OnLog(const std::string& text) { logSinceExpect.push_back(text); }

bool UiScript::LoadFile(const std::string& path) {
    std::string text;
    std::string error;
    if (!SafeFiles::ReadCapped(path, MaxFileBytes, text, error)) {
        Fail("the script " + path + " cannot be read: " + error);
        return false;
    }
    return LoadText(text, path);
}

bool UiScript::LoadText(const std::string& text, const std::string& sourceName) {
    (void)sourceName;
    commands.clear();
    next = 0;
    state = Status::Running;
    failure.clear();
    // A byte-order mark, as some editors write one, is no part of the first line.
    const bool marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream lines(marked ? text.substr(3) : text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so a failure message names the line as an
        // editor shows it.
        ++number;
        if (!Parse(line, number)) {
            // Parsing stops at the first bad line. The state is Failed by then, so BeforeFrame and
            // AfterFrame do nothing for this script.
            return false;
        }
    }
    return true;
}

// Checks the shape of a line and stores it as a command. Start relies on this: it indexes args
// without looking at their count and ignores the result of ParseFloat. A new verb needs its checks
// here and its action there. Whether a path names a widget is left to run time, because the widget
// may not exist yet.
bool UiScript::Parse(const std::string& rawLine, int lineNumber) {
    const std::string line = Trim(rawLine);
    if (line.empty() || line[0] == '#') {
        return true;
    }
    Command command;
    command.lineNumber = lineNumber;
    command.line = line;
    const auto [verb, rest] = SplitWord(line);
    command.verb = verb;
    const std::vector<std::string> words = Words(rest);
    const auto bad = [&](const std::string& why) {
        Fail(command, why);
        return false;
    };
    float number = 0.0f;
    glm::vec2 point{0.0f};
    if (verb == "wait") {
        if (words.size() != 1 || !ParseFloat(words[0], number) || number < 0.0f) {
            return bad("wait wants a number of game seconds");
        }
        command.args = words;
    } else if (verb == "wait-until") {
        if (words.empty() || words.size() > 2 || (words.size() == 2 && (!ParseFloat(words[1], number) || number <= 0.0f))) {
            return bad("wait-until wants a PATH and an optional limit in game seconds");
        }
        command.args = words;
    } else if (verb == "click" || verb == "double-click") {
        if (words.size() != 1) {
            return bad(verb + " wants one PATH");
        }
        command.args = words;
    } else if (verb == "drag") {
        if (words.size() != 2) {
            return bad("drag wants FROM and TO, each a PATH or X,Y");
        }
        for (const std::string& word : words) {
            // A comma marks a word as a point, so a malformed point is caught here instead of
            // being looked up later as a path.
            if (word.find(',') != std::string::npos && !ParsePoint(word, point)) {
                return bad("not a point in design units: " + word);
            }
        }
        command.args = words;
    } else if (verb == "type" || verb == "expect-text") {
        // Splits the untouched rest rather than using words, so spaces inside the text survive. An
        // empty text is allowed for expect-text, which then demands an empty widget.
        const auto [path, text] = SplitWord(rest);
        if (path.empty() || (verb == "type" && text.empty())) {
            return bad(verb + " wants a PATH and a text");
        }
        command.args = {path, text};
    } else if (verb == "key") {
        if (words.size() != 1) {
            return bad("key wants one SDL key name");
        }
        // The name is one word, so SDL names with a space in them do not get this far. A key the
        // game does not map is refused now rather than pressed without effect.
        if (WindowInput::KeyFor(SDL_GetKeyFromName(words[0].c_str())) == KeyCode::None) {
            return bad("the game has no use for the key " + words[0]);
        }
        command.args = words;
    } else if (verb == "expect-active") {
        if (words.size() != 2 || (words[1] != "true" && words[1] != "false")) {
            return bad("expect-active wants a PATH and true or false");
        }
        command.args = words;
    } else if (verb == "expect-sprite") {
        if (words.size() != 2) {
            return bad("expect-sprite wants a PATH and a sprite name");
        }
        command.args = words;
    } else if (verb == "expect-fill") {
        if (words.size() != 2 || !ParseFloat(words[1], number)) {
            return bad("expect-fill wants a PATH and a number");
        }
        command.args = words;
    } else if (verb == "expect-log") {
        if (rest.empty()) {
            return bad("expect-log wants a text");
        }
        command.args = {rest};
    } else if (verb == "screenshot") {
        if (words.size() != 1) {
            return bad("screenshot wants one file name");
        }
        command.args = words;
    } else {
        return bad("unknown command " + verb);
    }
    commands.push_back(command);
    return true;
}

void UiScript::Fail(const Command& command, const std::string& why) {
    Fail("line " + std::to_string(command.lineNumber) + ": " + command.line + ": " + why);
}

void UiScript::Fail(const std::string& why) {
    // The first failure is kept, since later ones may only follow from it.
    if (state == Status::Failed) {
        return;
    }
    state = Status::Failed;
    // The message can quote the script's own bytes, so it is made printable before it is stored.
    failure = Printable(why);
}

// Tries three ways to read a path, and the first that finds an object wins: an item in a panel's
// widget list, a path below a layer, then a path from a scene root. "SignPanel/ClaimBtn" is first
// taken as the item ClaimBtn of that panel; if the panel or item is absent, the same text goes on
// to the other lookups. Returns null when all three fail.
GameObject* UiScript::Resolve(const std::string& path) {
    // A panel's name and a name of its widget list.
    const auto slash = path.find('/');
    if (slash != std::string::npos) {
        PanelType type = PanelType::None;
        if (ParsePanelType(path.substr(0, slash), type) && type != PanelType::None) {
            if (BasePanel* panel = UIPanelManager::Instance()->GetPanel(type);
                panel != nullptr && panel->panelContainer != nullptr) {
                const std::string item = path.substr(slash + 1);
                if (panel->panelContainer->Has(item)) {
                    if (GameObject* object = WidgetProbe::ObjectOf(panel->panelContainer->RawItem(item))) {
                        return object;
                    }
                }
            }
        }
    }
    // A path of objects below one of the layers.
    for (GameObject* layer : {Common::FirstLayerObj(), Common::SecondLayerObj(), Common::ThirdLayerObj()}) {
        if (layer == nullptr) {
            continue;
        }
        if (Transform* found = layer->transform()->Find(path)) {
            return found->gameObject();
        }
    }
    // A path from a root of the scene, hidden objects too: "Game/UIRoot/HouseAds/FullScreen/CloseBtn".
    const auto first = path.find('/');
    const std::string rootName = path.substr(0, first);
    for (GameObject* root : World::Current().Roots()) {
        if (root->name() != rootName) {
            continue;
        }
        // A path without a slash is the root itself.
        if (first == std::string::npos) {
            return root;
        }
        if (Transform* found = root->transform()->Find(path.substr(first + 1))) {
            return found->gameObject();
        }
    }
    return nullptr;
}

// Turns a target into screen pixels, or says in why it cannot. With pressed set, a widget must
// also be the one that a press at its centre reaches. A point in design units is returned as it
// is, with no test of what lies there.
bool UiScript::PointAt(const std::string& target, glm::vec2& screen, std::string& why, bool pressed) const {
    glm::vec2 design{0.0f};
    if (target.find(',') != std::string::npos && ParsePoint(target, design)) {
        // Design units span the portrait frame (the whole window, or its middle band when wide).
        const Rect frame = Screen::PortraitFrame(DesignWidth / DesignHeight);
        // The point 360,780 is 0.5 of 720 and 0.5 of 1560, so it lands in the middle of the frame.
        screen = {frame.x + design.x / DesignWidth * frame.width, frame.y + design.y / DesignHeight * frame.height};
        return true;
    }
    GameObject* object = Resolve(target);
    if (object == nullptr) {
        why = "no widget " + target;
        return false;
    }
    if (!IsShown(object)) {
        why = target + " is not shown";
        return false;
    }
    // Positions are read only after the layout has run, or a widget that appeared this frame could
    // be aimed at in its old place.
    RefreshCanvases();
    if (!CentreOf(object, screen)) {
        why = target + " is not a UI element";
        return false;
    }
    if (!pressed) {
        return true;
    }
    // The press must reach what the line names, not whatever lies over it.
    std::string coveredBy;
    switch (WherePressLands(object, screen, coveredBy)) {
    case PressLands::Nowhere:
        why = target + " takes no press";
        return false;
    case PressLands::Covered:
    case PressLands::NotATarget:
        why = "covered by " + coveredBy;
        return false;
    case PressLands::OnIt:
        break;
    }
    return true;
}

void UiScript::BeforeFrame(World& world) {
    if (state != Status::Running) {
        return;
    }
    // Comes before the switch so that a command started now sends its first input in this same
    // frame. It may also end the script, hence the second check of the state.
    RunReady(world);
    if (state != Status::Running) {
        return;
    }
    Input& input = world.GetInput();
    Pending& p = *pending;
    switch (p.kind) {
    case Pending::Kind::Click:
        // Press and release go into separate frames, so the world runs once with the pointer down.
        // AfterFrame raises the frame counter between them.
        if (p.frame == 0) {
            input.PointerMove(p.from);
            input.PointerDown(p.from);
        } else {
            input.PointerUp(p.from);
        }
        break;
    case Pending::Kind::DoubleClick:
        // Down, up, then the second press where the first was, on whatever lies there by then.
        if (p.frame == 0 || (p.frame == 2 && world.Time().unscaledTime + 1e-6 >= p.until)) {
            input.PointerMove(p.from);
            input.PointerDown(p.from);
            ++p.frame;
        } else if (p.frame == 1 || p.frame == 3) {
            input.PointerUp(p.from);
            ++p.frame;
        }
        break;
    case Pending::Kind::Drag:
        if (p.frame == 0) {
            input.PointerMove(p.from);
            input.PointerDown(p.from);
        } else if (p.frame < DragSteps) {
            // For a drag from x 100 to x 180, frame 1 moves to 110 and frame 7 to 170; the release
            // in frame 8 is at 180.
            const float t = static_cast<float>(p.frame) / static_cast<float>(DragSteps);
            input.PointerMove(p.from + (p.to - p.from) * t);
        } else {
            input.PointerUp(p.to);
        }
        break;
    case Pending::Kind::Key:
        if (p.frame == 0) {
            input.KeyDown(p.key);
        } else {
            input.KeyUp(p.key);
        }
        break;
    case Pending::Kind::Type:
        // A click to take the keyboard, then the text.
        if (p.frame == 0) {
            input.PointerMove(p.from);
            input.PointerDown(p.from);
        } else if (p.frame == 1) {
            input.PointerUp(p.from);
        } else {
            EventSystem::Get().TextInput(p.text);
        }
        break;
    default:
        break;
    }
}

// Judges the pending command after the world has handled its input. The command it belongs to is
// commands[next - 1], because RunReady raises next as it starts one; with next at 0 nothing has
// started.
void UiScript::AfterFrame(World& world) {
    if (state != Status::Running || next == 0) {
        return;
    }
    Pending& p = *pending;
    const Command& command = commands[next - 1];
    switch (p.kind) {
    case Pending::Kind::Wait:
        if (world.Time().unscaledTime + 1e-6 >= p.until) {
            p.kind = Pending::Kind::None;
        }
        break;
    case Pending::Kind::WaitUntil:
        if (IsReachable(Resolve(FirstReachable(p.path)))) {
            p.kind = Pending::Kind::None;
        } else if (world.Time().unscaledTime >= p.until) {
            GameObject* object = Resolve(p.path);
            std::string coveredBy;
            glm::vec2 screen{0.0f};
            // Chooses the message: a widget that shows under another one is a different problem
            // from one that never came.
            if (IsShown(object) && CentreOf(object, screen) &&
                WherePressLands(object, screen, coveredBy) == PressLands::Covered) {
                Fail(command, p.path + " was still covered by " + coveredBy);
            } else {
                Fail(command, p.path + " was not shown in time");
            }
        }
        break;
    case Pending::Kind::Settle:
        // The screen has settled: the click runs again from its start.
        if (!PressesHeld()) {
            p.kind = Pending::Kind::None;
            // Stepping back makes the RunReady call below start the same command again. Start then
            // looks the target up afresh, since it may have moved while the screen changed.
            --next;
        } else if (world.Time().unscaledTime >= p.until) {
            Fail(command, "the screen never settled to take the press");
        }
        break;
    case Pending::Kind::Click:
    case Pending::Kind::Key:
        // The counter becomes 1 after the press and 2 after the release, which ends the command.
        if (++p.frame > 1) {
            p.kind = Pending::Kind::None;
        }
        break;
    case Pending::Kind::DoubleClick:
        if (p.frame > 3) {
            p.kind = Pending::Kind::None;
        }
        break;
    case Pending::Kind::Drag:
        if (++p.frame > DragSteps) {
            p.kind = Pending::Kind::None;
        }
        break;
    case Pending::Kind::Type:
        // Frame 1 was the release, so by now the click has been handled. Without the focus the
        // text would go elsewhere or nowhere, so the command fails before frame 2 sends it.
        if (p.frame == 1 && !WidgetProbe::IsFocused(Resolve(p.path))) {
            Fail(command, p.path + " did not take the keyboard");
            return;
        }
        if (++p.frame > 2) {
            p.kind = Pending::Kind::None;
        }
        break;
    default:
        break;
    }
    if (p.kind == Pending::Kind::None) {
        // Checks that follow an action run right here and see the outcome of this frame. A new
        // command that needs input gets its first one in the next BeforeFrame.
        RunReady(world);
    }
}

// Starts commands one after another until one needs frames, one fails or the list ends, so a row
// of checks takes no frames. An empty script passes on the first call. The script passes only
// here, once the last command has finished.
void UiScript::RunReady(World& world) {
    while (state == Status::Running && pending->kind == Pending::Kind::None) {
        if (next >= commands.size()) {
            state = Status::Passed;
            return;
        }
        const Command& command = commands[next++];
        if (!Start(command, world)) {
            return;
        }
    }
}

// Returns true only for a command that is already done. False means either that it now waits in
// Pending or that it failed; RunReady stops in both cases.
bool UiScript::Start(const Command& command, World& world) {
    Pending& p = *pending;
    // Clears what the last command left, above all its frame counter, before any branch fills in
    // its own fields.
    p = Pending{};
    const std::string& verb = command.verb;
    const auto& args = command.args;
    // The script's clock is the real one: the game's stands still under a full-screen ad.
    const double now = world.Time().unscaledTime;
    std::string why;
    float number = 0.0f;
    if (verb == "wait") {
        ParseFloat(args[0], number);
        p.kind = Pending::Kind::Wait;
        p.until = now + number;
        return false;
    }
    if (verb == "wait-until") {
        float limit = DefaultWaitLimit;
        if (args.size() == 2) {
            ParseFloat(args[1], limit);
        }
        // A target that is already reachable costs no frame, and Pending stays at None.
        if (IsReachable(Resolve(FirstReachable(args[0])))) {
            return true;
        }
        p.kind = Pending::Kind::WaitUntil;
        p.path = args[0];
        p.until = now + limit;
        return false;
    }
    if (verb == "double-click") {
        // Unlike click, this waits for held presses to end even when the target is a point.
        if (PressesHeld()) {
            p.kind = Pending::Kind::Settle;
            p.until = now + DefaultWaitLimit;
            return false;
        }
        if (!PointAt(args[0], p.from, why, true)) {
            Fail(command, why);
            return false;
        }
        p.kind = Pending::Kind::DoubleClick;
        p.until = now + DoubleClickGap;
        return false;
    }
    if (verb == "click" || verb == "type") {
        // A point is pressed at once, even while presses are held. Only a named widget waits for
        // the screen to settle.
        const bool named = args[0].find(',') == std::string::npos;
        if (named && PressesHeld()) {
            // A screen has just changed: a player's press would be swallowed, so wait for it to settle.
            p.kind = Pending::Kind::Settle;
            p.until = now + DefaultWaitLimit;
            return false;
        }
        // Choices are weighed only once presses are free, because IsReachable refuses a pressable
        // widget while they are held.
        const std::string target = named ? FirstReachable(args[0]) : args[0];
        if (!PointAt(target, p.from, why, true)) {
            Fail(command, why);
            return false;
        }
        p.kind = verb == "click" ? Pending::Kind::Click : Pending::Kind::Type;
        p.path = target;
        p.text = verb == "type" ? args[1] : std::string();
        return false;
    }
    if (verb == "drag") {
        // A drag goes where the line says: across the board as much as over widgets.
        if (!PointAt(args[0], p.from, why, false) || !PointAt(args[1], p.to, why, false)) {
            Fail(command, why);
            return false;
        }
        p.kind = Pending::Kind::Drag;
        return false;
    }
    if (verb == "key") {
        p.kind = Pending::Kind::Key;
        p.key = WindowInput::KeyFor(SDL_GetKeyFromName(args[0].c_str()));
        return false;
    }
    if (verb == "expect-log") {
        for (const std::string& line : logSinceExpect) {
            if (line.find(args[0]) != std::string::npos) {
                // Clears every gathered line, not just the match. After the lines "a" and "b",
                // expecting "a" uses up both, and a later check needs a line logged since. The
                // check looks once and does not wait.
                logSinceExpect.clear();
                return true;
            }
        }
        Fail(command, "no log line contains it");
        return false;
    }
    if (verb == "screenshot") {
        if (!screenshotTaker) {
            Fail(command, "screenshots need the window");
            return false;
        }
        if (!screenshotTaker(args[0])) {
            Fail(command, "the screenshot could not be written");
            return false;
        }
        return true;
    }
    // The remaining verbs all inspect an existing object. Even expect-active with false fails if
    // the path names nothing; it asks for an object that is there but not shown.
    GameObject* object = Resolve(args[0]);
    if (object == nullptr) {
        Fail(command, "no widget " + args[0]);
        return false;
    }
    if (verb == "expect-active") {
        const bool expected = args[1] == "true";
        if (IsShown(object) != expected) {
            Fail(command, args[0] + (expected ? " is not shown" : " is shown"));
            return false;
        }
        return true;
    }
    if (verb == "expect-text") {
        std::string text;
        if (!WidgetProbe::TextOf(object, text)) {
            Fail(command, args[0] + " has no text");
            return false;
        }
        if (text != args[1]) {
            Fail(command, "the text is \"" + text + "\"");
            return false;
        }
        return true;
    }
    if (verb == "expect-sprite") {
        std::string sprite;
        if (!WidgetProbe::SpriteOf(object, sprite)) {
            Fail(command, args[0] + " is not an image");
            return false;
        }
        if (sprite != args[1]) {
            Fail(command, "the sprite is \"" + sprite + "\"");
            return false;
        }
        return true;
    }
    if (verb == "expect-fill") {
        float fill = 0.0f;
        ParseFloat(args[1], number);
        if (!WidgetProbe::FillOf(object, fill)) {
            Fail(command, args[0] + " is not an image");
            return false;
        }
        // The margin allows for a bar that is still rounding: 0.5 accepts 0.495 but not 0.52.
        if (std::fabs(fill - number) > 0.01f) {
            std::ostringstream shown;
            // A stream prints 0.75, where std::to_string would give 0.750000.
            shown << fill;
            Fail(command, "the fill is " + shown.str());
            return false;
        }
        return true;
    }
    // Parse refuses unknown verbs, so this is reached only by a verb that Parse accepts and no
    // branch above handles.
    Fail(command, "unknown command " + verb);
    return false;
}
