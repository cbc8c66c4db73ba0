#pragma once
// Keeps the sound library's own complaints off standard error. On a Linux
// machine without a sound card, opening audio through ALSA prints a dozen
// "ALSA lib ..." lines before it fails; the game already says in one line of
// its own log that it plays silently. This gives ALSA an error handler that
// drops its lines, in the same library SDL opens later. Where there is no
// ALSA (Android, a machine without the library) it does nothing.

namespace AlsaQuiet {

// Installs the quiet handler once; true when ALSA is there and took it.
bool Install();

} // namespace AlsaQuiet
