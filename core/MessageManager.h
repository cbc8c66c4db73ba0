/*
 * Maps each message name to an Entry that holds one typed subscriber list behind an untyped base.
 * The kind stored in the Entry is what permits the casts back to List, so each path compares it
 * before casting. AddListener creates the entry, BroadMessage calls a copy of its list, and
 * RemoveListener erases the entry with its last subscriber, which frees the name for another kind.
 * There is no locking around the shared map.
 */
#pragma once
// The game's message bus: named messages with zero to three typed arguments,
// delivered at once to every subscriber in subscription order. The first
// subscriber of a name fixes its argument kind until the last one leaves.
//
// Callers state the kind explicitly:
//   MessageManager::AddListener<float>("OnHandleBloodMessage", Delegate<float>(this, &BattlePanel::OnHandleBlood));
//   MessageManager::BroadMessage<float>("OnHandleBloodMessage", share);
//   MessageManager::BroadMessage("OnHandleGoldMessage");

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Log.h"

class MessageManager {
public:
    using CallBack = Delegate<>;

    template <class... A>
    static void AddListener(const std::string& messageName, const Delegate<A...>& callBack) {
        auto& dic = MessageDic();
        auto it = dic.find(messageName);
        if (it == dic.end()) {
            it = dic.emplace(messageName, Entry{}).first;
        }
        Entry& entry = it->second;
        // Kinds must match exactly: a name held by float subscribers refuses an int one, which is
        // logged and not added.
        if (!entry.Empty() && entry.kind != KindOf<A...>()) {
            Log::Error("the messageName is exist" + messageName);
            return;
        }
        if (entry.Empty()) {
            entry.kind = KindOf<A...>();
            entry.list = std::make_shared<List<A...>>();
        }
        // Duplicates are not filtered: a callback added twice runs twice per broadcast and needs
        // two removals.
        static_cast<List<A...>&>(*entry.list).callBacks.push_back(callBack);
    }

    // The arguments cannot decide the kind, because type_identity_t blocks deduction. They convert
    // to the kind named instead: BroadMessage<float> called with 1 delivers 1.0f.
    template <class... A>
    static void BroadMessage(const std::string& messageName, std::type_identity_t<A>... args) {
        auto& dic = MessageDic();
        const auto it = dic.find(messageName);
        if (it == dic.end()) {
            Log::Error("the message name is not exist" + messageName);
            return;
        }
        const Entry& entry = it->second;
        if (entry.Empty() || entry.kind != KindOf<A...>()) {
            Log::Error("the call Back is null, the callBack type is not same" + messageName);
            return;
        }
        // A subscriber may change the subscriptions; this broadcast keeps the list it started with.
        const auto list = entry.list;
        // This copies the vector. A subscriber added during delivery first hears the next
        // broadcast, and one removed during it is still called in this one.
        const auto callBacks = static_cast<const List<A...>&>(*list).callBacks;
        for (const auto& callBack : callBacks) {
            callBack(args...);
        }
    }

    template <class... A>
    static void RemoveListener(const std::string& messageName, const Delegate<A...>& callBack) {
        auto& dic = MessageDic();
        const auto it = dic.find(messageName);
        if (it == dic.end()) {
            if constexpr (sizeof...(A) <= 1) {
                Log::Error("the message name is not exist" + messageName);
            } else if constexpr (sizeof...(A) == 2) {
                Log::Error("the message name is not exist " + messageName);
            }
            return;
        }
        Entry& entry = it->second;
        if (!entry.Empty() && entry.kind != KindOf<A...>()) {
            // Removing with the wrong kind would corrupt the list; refuse it.
            Log::Error("the call Back is null, the callBack type is not same" + messageName);
            return;
        }
        if (!entry.Empty()) {
            auto& callBacks = static_cast<List<A...>&>(*entry.list).callBacks;
            for (auto rit = callBacks.rbegin(); rit != callBacks.rend(); ++rit) {
                if (*rit == callBack) {
                    // A reverse iterator's base lies one element further on, so stepping once more
                    // before taking it gives the matched element. The search runs from the back,
                    // so the latest of several equal callbacks goes first.
                    callBacks.erase(std::next(rit).base());
                    break;
                }
            }
        }
        // Dropping the empty entry makes IsExist false again, and a later broadcast of the name
        // reports it as unknown.
        if (entry.Empty()) {
            dic.erase(it);
        }
    }

    static bool IsExist(const std::string& messageName) { return MessageDic().count(messageName) != 0; }
    static void ClearAllMessage() { MessageDic().clear(); }

private:
    struct ListBase {
        virtual ~ListBase() = default;
        virtual size_t Size() const = 0;
    };
    template <class... A>
    struct List : ListBase {
        std::vector<Delegate<A...>> callBacks;
        size_t Size() const override { return callBacks.size(); }
    };
    struct Entry {
        // No Delegate type equals void, so a fresh entry matches no kind until the first
        // subscriber sets it.
        std::type_index kind = typeid(void);
        std::shared_ptr<ListBase> list;
        bool Empty() const { return !list || list->Size() == 0; }
    };

    template <class... A>
    static std::type_index KindOf() {
        return typeid(Delegate<A...>);
    }

    static std::map<std::string, Entry>& MessageDic();
};
