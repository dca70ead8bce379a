#include "game/app/globals.h"

#include <sstream>

int MUSIC = 1;
int EFFECTFLAG = 1;
int MODENO = 1;
bool IPhone5 = false;
bool IPhone10 = false;
bool ISNETWORK = false;
bool ISREWARDLOADED = false;
bool ISREWARDSHOWN = false;
bool ISRATEACTIVE = false;
int RATELEVELCOUNT = 0;
bool SHOWRATEFLAG = false;
int DAY = 0, MONTH = 0, YEAR = 0;
bool ShopReturn = false;
int PROMOVAL = 0;
std::array<std::string, 10> PromoUrl{};
bool SHOWAVATARSCREEN = false;
std::array<int, 5> PLAYERNAMENO{};
std::array<int, 5> PLAYERIMAGENO{};
int HANDS_1 = 0, HANDS_2 = 0;
std::array<int, 5> VESKA_1{}, VESKA_2{};
int RESULT = 0;

const std::string HostPackagePath = "org/veskaband/host/";
std::string ClassName = HostPackagePath + "ADActivity";
