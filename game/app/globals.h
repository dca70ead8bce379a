#pragma once
// The game's own state between screens: plain globals, as every screen reads and writes them.
// Each global that mirrors a settings key is written together with that key.
//
// They follow the engine context: each global is thread-local, and a context the game runs in
// keeps its own values (AttachGlobals), moved in when the context becomes current on a thread and
// out when it stops being current. So two games in one process, on one thread or on several,
// never see each other's values.

#include <array>
#include <string>

class SpriteHelper;

extern SpriteHelper& SH;  // the one SpriteHelper, used by every screen

// Mirror of the MUSIC key: the sound button, 1 on, 0 off.
extern thread_local int MUSIC;
// Mirror of the EFFECTFLAG key: sound effects play only when 1.
extern thread_local int EFFECTFLAG;
// Trump mode of the next or running game: 1 hidden trump, 2 cut mode.
extern thread_local int MODENO;
// Long screen: aspect ratio at least 1.5, below 1.9.
extern thread_local bool IPhone5;
// Very long screen: aspect ratio at least 1.9.
extern thread_local bool IPhone10;
// The device was online at the last poll.
extern thread_local bool ISNETWORK;
// A rewarded video was ready at the last poll.
extern thread_local bool ISREWARDLOADED;
// A granted reward not yet handled by the screen on top.
extern thread_local bool ISREWARDSHOWN;
// Mirror of the ISRATEACTIVE key.
extern thread_local bool ISRATEACTIVE;
// Mirror of the RATELEVELCOUNT key.
extern thread_local int RATELEVELCOUNT;
// Start-up decided that the main screen shows the rating prompt.
extern thread_local bool SHOWRATEFLAG;
// Start-up found no intact saved game: 1 part of it was read back, 2 none; the next main screen
// tells the player, once.
extern thread_local int SAVEDGAMELOST;
// Mirrors of the keys of the same names.
extern thread_local int DAY, MONTH, YEAR;
// The next main screen / mode selection to update refreshes coins.
extern thread_local bool ShopReturn;
// Which promoted title the main screen shows, 1..4; 0 until drawn.
extern thread_local int PROMOVAL;
// Store links of the promoted titles, 1..4 used.
extern thread_local std::array<std::string, 10> PromoUrl;
// One-shot request to open the avatar chooser.
extern thread_local bool SHOWAVATARSCREEN;
// Per seat, number of its display name.
extern thread_local std::array<int, 5> PLAYERNAMENO;
// Per seat, its avatar picture number.
extern thread_local std::array<int, 5> PLAYERIMAGENO;
// Hands won per team in the last game.
extern thread_local int HANDS_1, HANDS_2;
// Per suit, 1 if that team won the ten.
extern thread_local std::array<int, 5> VESKA_1, VESKA_2;
// 1 team 1 won, 2 team 2 won.
extern thread_local int RESULT;
// Host class that all ad calls address.
extern thread_local std::string ClassName;

// The host application's package path (class-path prefix of every host class), ending in '/'.
// A setting of ours, fictional like the rest of the host side.
extern const std::string HostPackagePath;

// The scale of a layer that covers the whole screen, by the screen's shape: (0.93, 1.23) on a
// long screen (IPhone5), (0.8, 1.23) on a very long one (IPhone10), else (1, 1). Every screen
// and the photo chooser's overlay take it.
struct LayerScale {
    float x = 1, y = 1;
};
LayerScale DeviceLayerScale();

// Puts every global back to its value at start (for tests that run several launches in one
// context).
void ResetGlobals();

// Gives the current engine context globals of its own: from now on its values are kept while
// another context is current. The values live now are taken as its own. Idempotent.
void AttachGlobals();

// Every global with its name and current value as text, for the headless driver's `globals`.
std::string GlobalsAsJson();
