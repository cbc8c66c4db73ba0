/*
 * Turns the script, tip and panel options into actions on the UI, and a script's end into an exit
 * code. LoadScript belongs before the game loop and ScriptExitCode after it. Failures are printed
 * to stderr and returned, which leaves ending the run to the caller.
 */
#include "app/ScriptedRun.h"

#include <cstdio>

#include "core/MessageManager.h"
#include "ui/UIPanelManager.h"

std::unique_ptr<UiScript> LoadScript(const Options& options, int& exitCode) {
    // A null result alone is ambiguous: exitCode tells no script asked for (0) from a failed load
    // (1).
    exitCode = 0;
    if (options.script.empty()) {
        return nullptr;
    }
    auto script = std::make_unique<UiScript>();
    if (!script->LoadFile(options.script)) {
        std::fprintf(stderr, "script %s: %s\n", options.script.c_str(), script->Failure().c_str());
        exitCode = 1;
        return nullptr;
    }
    return script;
}

int ScriptExitCode(const UiScript& script) {
    switch (script.status()) {
    case UiScript::Status::Passed:
        return 0;
    case UiScript::Status::Failed:
        std::fprintf(stderr, "script failed: %s\n", script.Failure().c_str());
        return 1;
    case UiScript::Status::Running:
        break;
    }
    // Still running here means that the loop ended first, for example at the frame limit.
    std::fprintf(stderr, "script failed: the run ended before the script did\n");
    return 1;
}

bool OpenStartPanel(const Options& options) {
    if (!options.tip.empty()) {
        UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
        MessageManager::BroadMessage<std::string>("OnHandleTipMessage", options.tip);
    }
    if (options.panel.empty()) {
        return true;
    }
    PanelType type = PanelType::None;
    if (!ParsePanelType(options.panel, type) || type == PanelType::None) {
        std::fprintf(stderr, "--panel wants a panel's name, for example TipPanel; %s is none.\n", options.panel.c_str());
        return false;
    }
    UIPanelManager::Instance()->OpenPanel(type);
    return true;
}
