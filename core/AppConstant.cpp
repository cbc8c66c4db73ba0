#include "core/AppConstant.h"

#include "engine/Screen.h"
#include "engine/platform/Paths.h"

int AppConstant::ScreenWidth() { return Screen::width(); }
int AppConstant::ScreenHeight() { return Screen::height(); }
std::string AppConstant::Version() { return GAME_VERSION; }
std::string AppConstant::StreamingAsset() { return Paths::StreamingAssetsPath() + "/"; }
std::string AppConstant::PersistentDataPath() { return "file://" + Paths::PersistentDataPath() + "/"; }
std::string AppConstant::DataPath() { return "file://" + Paths::DataPath() + "/"; }
std::string AppConstant::JsonDataPath() { return Paths::PersistentDataPath() + "/json/"; }
