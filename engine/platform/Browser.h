#pragma once
// Opens a web address in the system's browser (or the store page in whatever
// the desktop hands such addresses to). The address goes to the desktop's
// opener (xdg-open) as one argument of a spawned process, never through a
// shell, and only http and https addresses are opened.
//
//   Browser::OpenAddress("https://example.com/privacy");

#include <functional>
#include <string>

namespace Browser {

// True when the opener was started. A refused address or a failed start gives
// one error line and false.
bool OpenAddress(const std::string& address);

// Whether an address may be opened: http:// or https://, with a host, and no
// spaces or control characters.
bool IsOpenableAddress(const std::string& address);

// Replaces the spawning of the opener (tests record the addresses instead);
// an empty function restores it. The address has passed the checks already.
void SetOpener(std::function<bool(const std::string& address)> opener);

} // namespace Browser
