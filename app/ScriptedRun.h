#pragma once
// The developer's ways into the screens from the command line: a script that
// presses through them (--script) and one panel opened over the board at start
// (--panel), for screenshots.

#include <memory>

#include "app/Options.h"
#include "ui/script/UiScript.h"

// The script the options name, loaded and checked; nothing when none is named.
// A script that cannot be read or parsed prints why and sets exitCode to 1.
std::unique_ptr<UiScript> LoadScript(const Options& options, int& exitCode);

// After a run: 0 when the script held to its end, else 1 with its failing line on stderr.
int ScriptExitCode(const UiScript& script);

// Shows the tip and opens the panel the options name; false (printed) for a
// name that is no panel.
bool OpenStartPanel(const Options& options);
