#include "data/catalogue/ConfigManager.h"

#include <cstdlib>

#include <cxxabi.h>

#include "core/PanelOpener.h"

void ConfigManager::Dispose() { configDic.clear(); }

void ConfigManager::OnConfigFailed(const std::string& text) {
    // The tip panel hears the line only while it exists, so it opens first.
    PanelOpener::Open(PanelType::TipPanel);
    MessageManager::BroadMessage<std::string>("OnHandleTipMessage", text);
}

std::string ConfigManager::ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}
