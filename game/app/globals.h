#pragma once
// Process-wide state of the game: plain globals, touched only on the main thread.
// Each global that mirrors a settings key is written together with that key.

#include <array>
#include <string>

class SpriteHelper;

extern SpriteHelper& SH;  // the one SpriteHelper, used by every screen

extern int MUSIC;             // mirror of the MUSIC key: the sound button, 1 on, 0 off
extern int EFFECTFLAG;        // mirror of the EFFECTFLAG key: sound effects play only when 1
extern int MODENO;            // trump mode of the next or running game: 1 hidden trump, 2 cut mode
extern bool IPhone5;          // long screen: aspect ratio at least 1.5, below 1.9
extern bool IPhone10;         // very long screen: aspect ratio at least 1.9
extern bool ISNETWORK;        // the device was online at the last poll
extern bool ISREWARDLOADED;   // a rewarded video was ready at the last poll
extern bool ISREWARDSHOWN;    // a granted reward not yet handled by the screen on top
extern bool ISRATEACTIVE;     // mirror of the ISRATEACTIVE key
extern int RATELEVELCOUNT;    // mirror of the RATELEVELCOUNT key
extern bool SHOWRATEFLAG;     // start-up decided that the main screen shows the rating prompt
extern int SAVEDGAMELOST;     // start-up found no intact saved game: 1 part of it was read
                              // back, 2 none; the next main screen tells the player, once
extern int DAY, MONTH, YEAR;  // mirrors of the keys of the same names
extern bool ShopReturn;       // the next main screen / mode selection to update refreshes coins
extern int PROMOVAL;          // which promoted title the main screen shows, 1..4; 0 until drawn
extern std::array<std::string, 10> PromoUrl;  // store links of the promoted titles, 1..4 used
extern bool SHOWAVATARSCREEN;                 // one-shot request to open the avatar chooser
extern std::array<int, 5> PLAYERNAMENO;       // per seat, number of its display name
extern std::array<int, 5> PLAYERIMAGENO;      // per seat, its avatar picture number
extern int HANDS_1, HANDS_2;                  // hands won per team in the last game
extern std::array<int, 5> VESKA_1, VESKA_2;   // per suit, 1 if that team won the ten
extern int RESULT;                            // 1 team 1 won, 2 team 2 won
extern std::string ClassName;                 // host class that all ad calls address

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

// Puts every global back to its value at process start (a fresh process, for tests and tools
// that run several launches in one process).
void ResetGlobals();

// Every global with its name and current value as text, for the headless driver's `globals`.
std::string GlobalsAsJson();
