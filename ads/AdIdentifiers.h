#pragma once
// The game's account with the ad network: the application id and one ad unit
// per format, supplied by the build (GAME_AD_APP_ID and the rest). The
// defaults are neutral numbers of the network's form that no real account has.

#ifndef GAME_AD_APP_ID
#define GAME_AD_APP_ID "house-pub-0000000000000000~0000000000"
#endif
#ifndef GAME_AD_BANNER_ID
#define GAME_AD_BANNER_ID "house-pub-0000000000000000/0000000001"
#endif
#ifndef GAME_AD_INTERSTITIAL_ID
#define GAME_AD_INTERSTITIAL_ID "house-pub-0000000000000000/0000000002"
#endif
#ifndef GAME_AD_REWARDED_ID
#define GAME_AD_REWARDED_ID "house-pub-0000000000000000/0000000003"
#endif
#ifndef GAME_AD_APP_OPEN_ID
#define GAME_AD_APP_OPEN_ID "house-pub-0000000000000000/0000000004"
#endif

namespace AdIdentifiers {
inline constexpr const char* App = GAME_AD_APP_ID;
inline constexpr const char* Banner = GAME_AD_BANNER_ID;
inline constexpr const char* Interstitial = GAME_AD_INTERSTITIAL_ID;
inline constexpr const char* Rewarded = GAME_AD_REWARDED_ID;
inline constexpr const char* AppOpen = GAME_AD_APP_OPEN_ID;
} // namespace AdIdentifiers
