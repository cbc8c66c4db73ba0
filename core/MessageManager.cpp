/*
 * Creates the shared message map on first use and registers its clearing with StaticReset just
 * once.
 */
#include "core/MessageManager.h"

#include "engine/StaticReset.h"

std::map<std::string, MessageManager::Entry>& MessageManager::MessageDic() {
    static std::map<std::string, Entry> messageDic = [] {
        StaticReset::Register([] { MessageManager::ClearAllMessage(); });
        return std::map<std::string, Entry>();
    }();
    return messageDic;
}
