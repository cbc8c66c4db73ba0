#pragma once
// The listeners a widget calls when something happens to it: a button's click,
// a toggle's new state, a scroll area's new position.
//
//   const int handle = button->onClick.AddListener([this] { OnHandleStart(); });
//   button->onClick.RemoveListener(handle);
//
// Listeners run in the order they were added. One added during a call runs from
// the next call on; one removed during a call does not run any more. Copying a
// widget (instantiating a template) copies none of its listeners: they belong
// to the code that added them.

#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    // Returns a handle for RemoveListener.
    int AddListener(Listener listener) {
        const int handle = nextHandle++;
        entries.push_back({handle, std::move(listener)});
        return handle;
    }
    void RemoveListener(int handle) {
        for (Entry& entry : entries) {
            if (entry.handle == handle) {
                entry.listener = nullptr;
            }
        }
        Compact();
    }
    void RemoveAllListeners() {
        for (Entry& entry : entries) {
            entry.listener = nullptr;
        }
        Compact();
    }
    int ListenerCount() const {
        int count = 0;
        for (const Entry& entry : entries) {
            count += entry.listener ? 1 : 0;
        }
        return count;
    }

    void Invoke(Args... args) {
        ++invoking;
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
            // A copy: the listener may remove itself while it runs.
            if (Listener listener = entries[i].listener) {
                listener(args...);
            }
        }
        --invoking;
        Compact();
    }

private:
    struct Entry {
        int handle;
        Listener listener;
    };

    void Compact() {
        if (invoking > 0) {
            return;
        }
        std::erase_if(entries, [](const Entry& entry) { return !entry.listener; });
    }

    std::vector<Entry> entries;
    int nextHandle = 1;
    int invoking = 0;
};
