#pragma once
// Starting a PVP match, the same from the home screen and from the result's
// Again button: the opponent count drawn, the board built for it, the
// matchmaking screen opened and told how many opponents it is to find.

namespace PVPMatch {

// The opponent count is drawn from [MinOpponents, MaxOpponents].
constexpr int MinOpponents = 1;
constexpr int MaxOpponents = 3;

// Starts the match; returns the opponent count drawn.
int Start();

} // namespace PVPMatch
