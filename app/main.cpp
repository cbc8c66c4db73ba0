// The game's entry point: reads the command line, builds the world from the
// scene "Game" and runs the frame loop, headless or in a window.

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <CLI/CLI.hpp>

#include "game/DevModes.h"
#include "app/LevelFlow.h"
#include "game/PaintScreen.h"
#include "app/Options.h"
#include "app/ScriptedRun.h"
#include "app/WindowGame.h"
#include "ads/sdk/AdSdk.h"
#include "battle/BattleTrace.h"
#include "battle/PVPConfigScriptObject.h"
#include "data/save/ColourBlindMode.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/DebugDraw.h"
#include "engine/platform/Paths.h"
#include "engine/platform/WallClock.h"
#include "game/AdWiring.h"
#include "game/BattleRunner.h"
#include "game/LevelFile.h"
#include "game/GameWorld.h"
#include "ui/LanguageSetting.h"

namespace {

// Headless time moves in equal steps whatever the machine's speed, so one game second at normal
// speed is 60 frames.
constexpr float HeadlessFrameTime = 1.0f / 60.0f;

// Steps the world until a limit, a quit request or the end of the script stops it. Without any of
// these the loop has no end of its own. The exit code comes from the first that applies: the
// script failing to load, a non-zero Application::exitCode, the script's result, then 0. The trace
// and paint pointers may be null, and the caller keeps ownership of both.
int RunHeadless(World& world, const Options& options, BattleTraceRecorder* trace, PaintScreen* paint = nullptr) {
    int exitCode = 0;
    std::unique_ptr<UiScript> script = LoadScript(options, exitCode);
    if (exitCode != 0) {
        return exitCode;
    }
    LevelFlow::Request request;
    request.autoplay = options.autoplay;
    // A negative seed means that none was given; the flow then gets 1, so unseeded headless runs
    // still hand it the same number each time.
    request.seed = static_cast<std::uint64_t>(options.seed >= 0 ? options.seed : 1);
    LevelFlow flow(request);
    flow.Begin();
    // Within one call the script acts first and the flow second, so the flow fills the input after
    // the script's commands for that frame.
    const auto feed = [&](Input& input) {
        if (script) {
            script->BeforeFrame(world);
        }
        flow.BeforeStep(input, world.Time().time);
    };
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto frameDuration = std::chrono::duration<double>(HeadlessFrameTime);
    for (int frame = 0;; ++frame) {
        // The test comes before the step, so --frames 3 runs frames 0, 1 and 2 and stops when the
        // counter reaches 3. A value of 0 means no limit.
        if (options.frames > 0 && frame >= options.frames) {
            break;
        }
        // The run's own clock: the game's stands still while a full-screen ad shows.
        if (options.seconds > 0.0 && world.Time().unscaledTime + 1e-6 >= options.seconds) {
            // The slack of 1e-6 in the test absorbs rounding: sixty additions of a rounded 1/60
            // may end a hair below 1.0, and without it --seconds 1 could run a 61st frame.
            break;
        }
        // A quit raised during a step is noticed here on the next pass, after the flow, the paint
        // screen and the script have finished their work for that frame.
        if (Application::quitRequested) {
            break;
        }
        GameWorld::StepFrame(world, HeadlessFrameTime, feed);
        // The flow reacts to the finished step before the script looks at it, so the script's
        // checks see the state the flow leaves behind.
        flow.AfterStep();
        if (paint != nullptr) {
            paint->AfterStep();
        }
        if (script) {
            script->AfterFrame(world);
            // Holding and failing both end the run here; which of the two it was is read from the
            // script again after the loop.
            if (script->status() != UiScript::Status::Running) {
                break;
            }
        }
        if (trace != nullptr) {
            trace->AfterFrame(world.Time().time);
        }
        if (options.realtime) {
            // The deadline grows from the previous deadline and not from the current time, so
            // small oversleeps do not add up. After a slow frame the deadline may already be past;
            // sleep_until then returns at once and the run catches up.
            next += std::chrono::duration_cast<Clock::duration>(frameDuration);
            std::this_thread::sleep_until(next);
        }
    }
    // A code set by the application outranks the script's, so a script that holds cannot hide a
    // failure reported there.
    if (Application::exitCode != 0) {
        return Application::exitCode;
    }
    return script ? ScriptExitCode(*script) : 0;
}

// Chooses one of three runs: a named scene, a battle played straight away, or the whole game from
// its start scene. The scene is tested first and wins over a battle request that reaches this
// point. Code 2 stands for a request that cannot be met, such as an unknown board or an unwritable
// trace, and 1 for a game that cannot be prepared.
int RunHeadlessGame(World& world, const Options& options) {
    // Nothing is drawn, so no bone needs a pose: the animators only keep time.
    Animator::SetPoseOnDraw(true);
    // Nothing is heard either: a sound's file is read only if something asks about it.
    Resources::ReadSoundsWhenUsed(true);
    // A PVP board needs no test of its own, because main has already turned it into an opponent
    // count in options.pvp.
    const bool battleNow = options.battle > 0 || options.pvp > 0 || !options.levelFile.empty();
    if (battleNow && !options.script.empty()) {
        // The headless battle runner plays the board alone; a script would go unread.
        std::fprintf(stderr, "--script with --battle or --pvp needs the window; leave out --headless.\n");
        return 2;
    }
    DebugDraw::SetEnabled(options.debugDraw);
    if (!options.scene.empty()) {
        if (!DevModes::LoadScene(options.scene)) {
            return 2;
        }
        Log::Info("the scene " + options.scene + " is running headless");
        return RunHeadless(world, options, nullptr);
    }
    if (battleNow) {
        BattleRequest request;
        // Level 1 stands in when no campaign level was named. That is also the case with
        // --level-file, since the command line refuses it together with --battle, so the file's
        // record is installed under level 1.
        request.level = options.battle > 0 ? options.battle : 1;
        if (!options.levelFile.empty()) {
            // The preparation has to succeed before the record is installed or, further down, a
            // board is looked up; a failure ends the run with 1.
            if (!BattleRunner::PrepareGame()) {
                return 1;
            }
            if (!InstallLevelFile(options.levelFile, request.level)) {
                return 2;
            }
        }
        if (options.pvpBoard > 0) {
            if (!BattleRunner::PrepareGame()) {
                return 1;
            }
            // The command line checks just the range 1000 to 3999, so a number such as 2999 gets
            // this far; the table decides whether the board exists.
            if (PVPConfigScriptObject::Instance()->GetLevelByID(options.pvpBoard) == nullptr) {
                std::fprintf(stderr, "--pvp-board %d: the PVP table has no such board.\n", options.pvpBoard);
                return 2;
            }
        }
        // Declared outside the block that opens it, because the request keeps a plain pointer to
        // this stream and the battle runs at the end of the scope.
        std::ofstream trace;
        if (!options.traceFile.empty()) {
            trace.open(options.traceFile, std::ios::trunc);
            if (!trace) {
                std::fprintf(stderr, "Cannot write the trace %s.\n", options.traceFile.c_str());
                return 2;
            }
            request.trace = &trace;
        }
        request.pvpOpponents = options.pvp;
        request.pvpBoard = options.pvpBoard;
        request.autoplay = options.autoplay;
        // Tells --seed 0 apart from no seed at all: both put 0 into the seed field, and this flag
        // alone shows the difference.
        request.seeded = options.seed >= 0;
        request.seed = static_cast<std::uint64_t>(options.seed >= 0 ? options.seed : 0);
        // Without --seconds the request's own time limit stays as it was constructed.
        if (options.seconds > 0.0) {
            request.timeLimit = static_cast<float>(options.seconds);
        }
        request.frameLimit = options.frames;
        // The printed line is the result: nobody would see the result screen.
        request.toResultScreen = false;
        return RunHeadlessBattle(request);
    }
    const std::string scene = Paths::ContentPath() + "/Scenes/Game.scene";
    if (SceneLoader::LoadScene(scene).empty()) {
        Log::Error("the game cannot start without its scene");
        return 1;
    }
    AdWiring::AddAdManager();
    Log::Info("the game is running headless");
    if (!OpenStartPanel(options)) {
        return 2;
    }
    // The stream is declared before the recorder that writes to it. Locals are destroyed in
    // reverse order, so the recorder goes first and does not outlive its stream.
    std::ofstream traceFile;
    std::unique_ptr<BattleTraceRecorder> trace;
    if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile, std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "Cannot write the trace %s.\n", options.traceFile.c_str());
            return 2;
        }
        trace = std::make_unique<BattleTraceRecorder>(traceFile);
    }
    // The screen lives in this scope for the whole run, since the loop holds a plain pointer to
    // it. Without --paint that pointer is null and the object stays idle.
    PaintScreen paint;
    if (options.paint && !DevModes::StartPaint(paint)) {
        return 1;
    }
    return RunHeadless(world, options, trace.get(), options.paint ? &paint : nullptr);
}

// The longest run --seconds may ask for: a year of game time.
constexpr double MaxSeconds = 365.0 * 24.0 * 3600.0;

// --seconds: a finite count of game seconds above 0 (not nan, not inf), at most a year.
const CLI::Validator SecondsRange(
    [](const std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // Four kinds of text fail here: one with no number at its start, one with something after
        // it ("90s" stops at the s), a value that is not finite ("nan", or "1e400", which
        // overflows to infinity), and one outside the range. The upper bound is 31536000 seconds.
        // As 0 is refused, 0 in the options can mean that no limit was given.
        if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value <= 0.0 || value > MaxSeconds) {
            return "wants a number of game seconds above 0 and at most " + std::to_string(static_cast<long long>(MaxSeconds)) +
                   ", got " + text;
        }
        // An empty string is how a CLI11 validator reports success; other text is shown as the
        // error.
        return "";
    },
    "SECONDS", "");

// --seed: a whole number from 0 to 9223372036854775807, written in decimal digits.
const CLI::Validator SeedRange(
    [](const std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        // from_chars accepts neither leading blanks nor a plus sign and reports a number that does
        // not fit. Comparing its stopping point with the end of the text refuses "12x". It does
        // read a minus sign, so the negative test is needed as well: the rest of the program takes
        // a negative seed as "none given".
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end || value < 0) {
            return "wants a whole number from 0 to 9223372036854775807, got " + text;
        }
        return "";
    },
    "SEED", "");

// "720x1560" into its two numbers.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0;
    int h = 0;
    char extra = 0;
    // The third conversion catches trailing text. "720x1560" fills two fields and passes,
    // "720x1560px" fills three, and "720" fills one. Both sides must lie between 64 and 16384.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) {
        return false;
    }
    // The results are written only after the checks, so a refused text leaves the caller's width
    // and height untouched.
    width = w;
    height = h;
    return true;
}

} // namespace

// Works in a fixed order: parse the options, check combinations the parser cannot express, set the
// clock, paths, seed and log, and only then build the world and hand over to one of the two run
// functions. A refused combination returns 2, and a data folder that cannot be created returns 1.
int main(int argc, char** argv) {
    Options options;
    std::string windowSize;
    CLI::App app{"Tower conquest: a portrait strategy game of towers, roads and marching troops."};
    app.add_flag("--headless", options.headless, "Run without a window, sound or GPU");
    // A given count has to be above 0, which leaves 0 free to mean that the run has no frame
    // limit.
    app.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.seconds, "Stop after this many seconds of game time")
        ->transform(SecondsRange);
    app.add_option("--data-dir", options.dataDir, "Folder for the player's data (default: the XDG data folder)");
    app.add_option("--content-dir", options.contentDir, "Folder of the shipped content (scenes and resources)");
    app.add_flag("--realtime", options.realtime, "Headless: pace frames to the wall clock instead of running flat out");
    app.add_option("--seed", options.seed, "Seed of the random generator, for a repeatable run")
        ->transform(SeedRange);
    auto* battleOption = app.add_option("--battle", options.battle, "Play campaign level N straight away")
                             ->check(CLI::Range(1, 100));
    auto* pvpOption = app.add_option("--pvp", options.pvp, "Play a PVP match against K opponents straight away")
                          ->check(CLI::Range(1, 3));
    // CLI11 applies an exclusion in both directions, so naming it on one of the two options is
    // enough. The option pointers are kept for these links and for the count() tests after
    // parsing.
    battleOption->excludes(pvpOption);
    // Excludes --battle but not --pvp: a board may be given along with a matching opponent count,
    // which is checked after parsing.
    auto* pvpBoardOption =
        app.add_option("--pvp-board", options.pvpBoard,
                       "Play this PVP board straight away (1001 to 1010 against one opponent, 2001... against two)")
            ->check(CLI::Range(1000, 3999))
            ->excludes(battleOption);
    app.add_option("--level-file", options.levelFile,
                   "Play the level record in this JSON file (one entry of LevelConfig.json) as its campaign level")
        ->excludes(battleOption)
        ->excludes(pvpOption)
        ->excludes(pvpBoardOption);
    app.add_option("--trace", options.traceFile,
                   "Write one JSON line per game second of the battle to this file: every tower's colour, kind, "
                   "level, troops and roads, and the live units by colour");
    app.add_flag("--autoplay", options.autoplay, "Let the automatic player play the blue side");
    app.add_option("--date", options.date,
                   "Start the calendar clock at this local date, YYYY-MM-DD or YYYY-MM-DDTHH:MM (to try the daily "
                   "sign-in); it runs on from there");
    app.add_option("--colour-blind", options.colourBlind,
                   "Switch the colour-blind mode on or off, as the settings screen's switch does (and saved like "
                   "it): a palette kept apart for every colour vision, team emblems on towers and units, road "
                   "patterns")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--log-file", options.logFile, "Also write the log to this file");
    app.add_option("--script", options.script,
                   "Run a script of UI commands (wait, click, drag, expect-text, screenshot...); exit 0 when it holds")
        ->check(CLI::ExistingFile);
    app.add_option("--panel", options.panel, "Open this panel over the board at start (for example TipPanel)");
    app.add_option("--tip", options.tip, "Show this tip line at start, as the game shows its tips");
    app.add_option("--ads", options.ads,
                   "The local ad network: off (nothing fills), on, or flaky (slow, patchy, failing); default: "
                   "adnetwork.json in the data folder, else on")
        ->check(CLI::IsMember({"off", "on", "flaky"}));
    app.add_option("--ad-preview", options.adPreview,
                   "Window: show this ad as soon as it has loaded, to look at it (with --screenshot: to photograph it)")
        ->check(CLI::IsMember({"interstitial", "rewarded", "app-open", "inspector"}));
    auto* screenshotOption =
        app.add_option("--screenshot", options.screenshot,
                       "Window: write the last frame to this PNG (and the towers' screen positions beside it as "
                       ".json) and exit; frames then step evenly at 60 per game second (default: after 1 s)");
    auto* paintOption = app.add_flag("--paint", options.paint,
                                     "Open the painting screen over the board: drag to paint, pick a colour, Space or "
                                     "Save writes 1.png into the data folder");
    auto* sceneOption = app.add_option("--scene", options.scene,
                                       "Run a scene of its own instead of the game, by its name (Debug: the debug "
                                       "scene's walker, probe, sweep gizmo and line)");
    paintOption->excludes(battleOption)->excludes(pvpOption);
    sceneOption->excludes(paintOption)->excludes(battleOption)->excludes(pvpOption);
    app.add_flag("--debug-draw", options.debugDraw,
                 "Start with the development overlay's debug drawing on (rays, wire cubes and spheres, sweep lines)");
    app.add_flag("--dev-overlay", options.devOverlay, "Window: show the development overlay from the start (F3 toggles it)");
    auto* glesOption = app.add_flag("--gles", options.gles,
                                    "Window: draw through OpenGL ES 3.0 (the default, desktop OpenGL 3.3, falls back to "
                                    "it by itself where it is missing)");
    auto* sizeOption = app.add_option("--window-size", windowSize, "Window: its size in window units, as WxH");
    auto* scaleOption =
        app.add_option("--render-scale", options.renderScale,
                       "Window: draw the board at this share of the window's size, 0.25 to 1 (default: lowered and "
                       "raised to hold 60 frames a second; 1 for screenshots)")
            ->check(CLI::Range(0.25f, 1.0f));
    // On a bad argument, or after printing the help, this macro returns from main with CLI11's own
    // exit code, so the code below sees options that passed their single checks.
    CLI11_PARSE(app, argc, argv);

    // Counts occurrences instead of comparing values, so an option given with its default value,
    // such as --render-scale 1, is refused too.
    if (options.headless && (screenshotOption->count() > 0 || sizeOption->count() > 0 || scaleOption->count() > 0 ||
                             glesOption->count() > 0)) {
        std::fprintf(stderr,
                     "--screenshot, --window-size, --render-scale and --gles need the window; leave out --headless.\n");
        return 2;
    }
    // Without the option the width and height keep the defaults from Options.
    if (!windowSize.empty() && !ParseSize(windowSize, options.windowWidth, options.windowHeight)) {
        std::fprintf(stderr, "--window-size wants WIDTHxHEIGHT, each 64 to 16384, for example 720x1560.\n");
        return 2;
    }
    if (options.pvpBoard > 0) {
        // The board's thousands are its opponent count.
        const int opponents = options.pvpBoard / 1000;
        // Board 2003 gives 2003 / 1000 = 2 opponents. Together with --pvp 1 it is refused; with
        // --pvp 2 the two agree.
        if (options.pvp > 0 && options.pvp != opponents) {
            std::fprintf(stderr, "--pvp-board %d is a board for %d opponents, not %d.\n", options.pvpBoard, opponents,
                         options.pvp);
            return 2;
        }
        // With the board alone this fills in the opponent count, and later code that tests
        // options.pvp then treats the run as a PVP match.
        options.pvp = opponents;
    }
    if (!options.date.empty()) {
        std::time_t start = 0;
        if (!WallClock::ParseLocal(options.date.c_str(), start)) {
            std::fprintf(stderr, "--date wants a local date as YYYY-MM-DD or YYYY-MM-DDTHH:MM, for example 2026-12-24.\n");
            return 2;
        }
        WallClock::Set(start);
    }
    if (!options.screenshot.empty() && options.frames == 0 && options.seconds <= 0.0) {
        // A screenshot shows the last frame, so the run needs an end; an explicit frame or time
        // limit is kept.
        options.seconds = 1.0;
    }

    if (!options.dataDir.empty()) {
        // A relative folder is resolved against the working directory now, so a later change of
        // that directory cannot move it.
        Paths::SetPersistentDataPath(std::filesystem::absolute(options.dataDir).string());
    }
    // An installed copy reads the content installed beside it; --content-dir still wins.
    const std::string installedContent = Paths::UseInstalledContent(Paths::ExecutablePath());
    if (!options.contentDir.empty()) {
        Paths::SetContentPath(std::filesystem::absolute(options.contentDir).string());
    }
    std::error_code error;
    // The overload with an error code reports failure without throwing. A folder that already
    // exists is not an error.
    std::filesystem::create_directories(Paths::PersistentDataPath(), error);
    if (error) {
        std::fprintf(stderr, "Cannot create the data folder %s: %s\n", Paths::PersistentDataPath().c_str(),
                     error.message().c_str());
        return 1;
    }
    // Seeded before the world exists, so random draws made while it is being built repeat as well.
    // Without --seed this leaves the generator alone.
    if (options.seed >= 0) {
        Random::InitState(static_cast<std::uint64_t>(options.seed));
    }
    // Set before the next line is logged, so that the file also records where the content came
    // from.
    if (!options.logFile.empty()) {
        Log::SetLogFile(options.logFile);
    }
    Log::Info("content from " + Paths::ContentPath() + (installedContent.empty() ? " (the build tree)" : " (installed)"));

    AdService::InstallLocalNetwork(options.ads);
    // Without the option the saved choice stands. The parser lets only "on" and "off" through, so
    // anything but "on" here is "off".
    if (!options.colourBlind.empty()) {
        ColourBlindMode::Update(options.colourBlind == "on" ? 1 : 0);
    }

    // Lives on main's stack until the chosen run function has returned, so the reference passed on
    // stays valid for the whole run.
    GameWorld world;
    // The player's choice of language, else the system's.
    LanguageSetting::ApplyAtStart();
    if (options.headless) {
        return RunHeadlessGame(world.Get(), options);
    }
    return RunWindow(world.Get(), options);
}
