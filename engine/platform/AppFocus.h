#pragma once
// Whether the application is in front of the player or behind other windows.
// The window loop publishes its focus changes here; on a phone the activity's
// pause and resume would. Listeners hear only real changes; the application
// starts in the foreground.

#include <functional>

enum class AppState { Foreground, Background };

const char* AppStateName(AppState state);

class AppFocus {
public:
    using Listener = std::function<void(AppState)>;

    static int AddListener(Listener listener);
    static void RemoveListener(int handle);
    static void Publish(AppState state);
    static AppState Current();
};
