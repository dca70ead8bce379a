#pragma once
// Every settings-store key the game uses, in one place. Kinds and first-run values:
//   FIRSTTIME bool, FIRSTTIME3 bool, PLAYERNAME text "Guest", PLAYERAVTARNO int 1,
//   PLAYERIMAGEPATH text "", GAMEPLAYED/GAMEWON/GAMELOST int 0, TOTALCOINS int 2000,
//   BETAMOUNT double 500.0, MUSIC int 1, EFFECTFLAG int 1, ISTUTORIAL bool false,
//   ISRATEFIRST bool true, ISRATEACTIVE bool false, RATELEVELCOUNT int 0,
//   DAY/MONTH/YEAR int: the local date of the last launch (day 1..31, month 0..11,
//   years since 1900).
// Added keys: PARTNERLEVEL int 0 and OPPONENTLEVEL int 0, the level of the computer partner
//   (seat 3) and of the two opponents (seats 2 and 4): 0 Normal, 1 Hard, 2 Expert.
//   JOURNALCOUNT int: games journaled so far; JOURNALGAME int: the number of the game on the
//   table whose outcome is not stored yet (0 none); JOURNALSTAKE int: the coins its stake took.

namespace key {
inline constexpr const char* FIRSTTIME = "FIRSTTIME";
inline constexpr const char* FIRSTTIME3 = "FIRSTTIME3";
inline constexpr const char* PLAYERNAME = "PLAYERNAME";
// The most characters a player's name holds, typed or stored.
inline constexpr int kPlayerNameLength = 9;
inline constexpr const char* PLAYERAVTARNO = "PLAYERAVTARNO";
inline constexpr const char* PLAYERIMAGEPATH = "PLAYERIMAGEPATH";
inline constexpr const char* GAMEPLAYED = "GAMEPLAYED";
inline constexpr const char* GAMEWON = "GAMEWON";
inline constexpr const char* GAMELOST = "GAMELOST";
inline constexpr const char* TOTALCOINS = "TOTALCOINS";
inline constexpr const char* BETAMOUNT = "BETAMOUNT";
inline constexpr const char* MUSIC = "MUSIC";
inline constexpr const char* EFFECTFLAG = "EFFECTFLAG";
inline constexpr const char* ISTUTORIAL = "ISTUTORIAL";
inline constexpr const char* ISRATEFIRST = "ISRATEFIRST";
inline constexpr const char* ISRATEACTIVE = "ISRATEACTIVE";
inline constexpr const char* RATELEVELCOUNT = "RATELEVELCOUNT";
inline constexpr const char* DAY = "DAY";
inline constexpr const char* MONTH = "MONTH";
inline constexpr const char* YEAR = "YEAR";
inline constexpr const char* JOURNALCOUNT = "JOURNALCOUNT";
inline constexpr const char* JOURNALGAME = "JOURNALGAME";
inline constexpr const char* JOURNALSTAKE = "JOURNALSTAKE";

// The options panel's choices (game/screens/options_panel.h), each an int: the number of the
// chosen value. Absent, 0, is the game as it always played.
inline constexpr const char* OPTSPEED = "OPTSPEED";            // 1: the table runs twice as fast
inline constexpr const char* OPTLASTTRICK = "OPTLASTTRICK";    // 1: a tap shows the last trick
inline constexpr const char* OPTCUTHINT = "OPTCUTHINT";        // 1: cut mode says a card declares
inline constexpr const char* OPTFOURCOLOUR = "OPTFOURCOLOUR";  // 1: four suit colours
inline constexpr const char* OPTKEYBOARD = "OPTKEYBOARD";      // 1: a window's keyboard plays
inline constexpr const char* PARTNERLEVEL = "PARTNERLEVEL";    // 1 Hard, 2 Expert
inline constexpr const char* OPPONENTLEVEL = "OPPONENTLEVEL";  // 1 Hard, 2 Expert
}  // namespace key
