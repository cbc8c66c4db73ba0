#pragma once
// A scripted player for tests, smoke runs and screenshots: one command a line,
// run against the real screens through the same input path as the mouse.
//
//   wait SECONDS                 seconds of the run (the game's clock, which stands still
//                                under a full-screen ad, is not the script's)
//   wait-until PATH [LIMIT]      until the widget is active, shown and no other widget lies
//                                over its centre, so a press would reach it (limit in s, 60)
//   click PATH                   press and release at the widget's centre; fails when the
//                                press would land on another widget ("covered by <path>")
//                                or on nothing the UI takes
//   double-click PATH            two clicks 0.15 s apart at the widget's centre; the second
//                                lands on whatever is there by then
//   drag FROM TO                 FROM and TO: a PATH, or X,Y in design units (720 x 1560)
//                                over the portrait frame (the middle of a wide window)
//   type PATH TEXT               into an input field
//   key NAME                     an SDL key name
//   expect-text PATH TEXT        the rest of the line, exactly
//   expect-active PATH true|false
//   expect-sprite PATH NAME      an image's sprite name
//   expect-fill PATH VALUE       an image's fill amount, to 0.01
//   expect-log TEXT              a log line containing TEXT since the last expect-log
//   screenshot FILE              window only
//
// "#" starts a comment. PATH is a panel's name and a name of its widget list
// ("CommonPanel/BattleBtn"), a path of objects below a UI layer, or a path from
// a root of the scene, hidden objects included ("Game/UIRoot/HouseAds/Banner").
// wait-until and click take alternatives as "PATH|PATH": they wait for whichever
// a press would reach first and press that one ("CelebratePanel/NextBtn|CelebratePanel/AgainBtn"
// leaves the result screen after a victory or a defeat alike).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

class GameObject;
class World;

class UiScript {
public:
    enum class Status { Running, Passed, Failed };
    // The largest script file LoadFile reads; a larger one is refused.
    static constexpr std::size_t MaxFileBytes = 1 << 20;

    struct Command {
        int lineNumber = 0;
        std::string line;
        std::string verb;
        std::vector<std::string> args; // the parsed arguments; a TEXT argument is the rest of the line
    };

    UiScript();
    ~UiScript();
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    // Reads and checks every line; false with Failure() set for the first bad one.
    bool LoadFile(const std::string& path);
    bool LoadText(const std::string& text, const std::string& sourceName = "script");

    // Before the world steps a frame: feeds this frame's input.
    void BeforeFrame(World& world);
    // After the frame: checks what the running command waits for or expects.
    void AfterFrame(World& world);

    Status status() const { return state; }
    // "line N: <line>: why" for a failed run.
    const std::string& Failure() const { return failure; }

    // The window sets this to write a screenshot; without it "screenshot" fails.
    std::function<bool(const std::string& file)> screenshotTaker;

    // The object a PATH names, or nothing.
    static GameObject* Resolve(const std::string& path);

private:
    struct Pending;

    bool Parse(const std::string& rawLine, int lineNumber);
    void Fail(const Command& command, const std::string& why);
    void Fail(const std::string& why);
    // Runs commands until one has to wait for later frames.
    void RunReady(World& world);
    // False when the command keeps waiting.
    bool Start(const Command& command, World& world);
    // The screen point of X,Y or of a widget's centre; with pressed, false when a
    // press there would not reach the widget.
    bool PointAt(const std::string& target, glm::vec2& screen, std::string& why, bool pressed) const;
    void OnLog(const std::string& text);

    std::vector<Command> commands;
    size_t next = 0;
    Status state = Status::Running;
    std::string failure;
    std::unique_ptr<Pending> pending;
    std::vector<std::string> logSinceExpect;
    int logHandle = -1;
};
