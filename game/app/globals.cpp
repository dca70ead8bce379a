#include "game/app/globals.h"

#include "engine/storage/settings_store.h"

#include <cstdio>
#include <sstream>
#include <type_traits>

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

namespace {
template <class T, std::size_t N>
std::string list(const std::array<T, N>& a) {
    std::ostringstream o;
    o << "[";
    for (std::size_t i = 0; i < N; ++i) {
        if (i) o << ", ";
        if constexpr (std::is_same_v<T, std::string>) {
            o << engine::jsonQuoted(a[i]);
        } else {
            o << a[i];
        }
    }
    o << "]";
    return o.str();
}
const char* flag(bool b) {
    return b ? "true" : "false";
}
}  // namespace

std::string GlobalsAsJson() {
    std::ostringstream o;
    o << "{\"MUSIC\": " << MUSIC << ", \"EFFECTFLAG\": " << EFFECTFLAG << ", \"MODENO\": " << MODENO
      << ", \"IPhone5\": " << flag(IPhone5) << ", \"IPhone10\": " << flag(IPhone10)
      << ", \"ISNETWORK\": " << flag(ISNETWORK) << ", \"ISREWARDLOADED\": " << flag(ISREWARDLOADED)
      << ", \"ISREWARDSHOWN\": " << flag(ISREWARDSHOWN)
      << ", \"ISRATEACTIVE\": " << flag(ISRATEACTIVE) << ", \"RATELEVELCOUNT\": " << RATELEVELCOUNT
      << ", \"SHOWRATEFLAG\": " << flag(SHOWRATEFLAG) << ", \"DAY\": " << DAY
      << ", \"MONTH\": " << MONTH << ", \"YEAR\": " << YEAR
      << ", \"ShopReturn\": " << flag(ShopReturn) << ", \"PROMOVAL\": " << PROMOVAL
      << ", \"PromoUrl\": " << list(PromoUrl)
      << ", \"SHOWAVATARSCREEN\": " << flag(SHOWAVATARSCREEN)
      << ", \"PLAYERNAMENO\": " << list(PLAYERNAMENO)
      << ", \"PLAYERIMAGENO\": " << list(PLAYERIMAGENO) << ", \"HANDS_1\": " << HANDS_1
      << ", \"HANDS_2\": " << HANDS_2 << ", \"VESKA_1\": " << list(VESKA_1)
      << ", \"VESKA_2\": " << list(VESKA_2) << ", \"RESULT\": " << RESULT
      << ", \"ClassName\": " << engine::jsonQuoted(ClassName) << "}";
    return o.str();
}

void ResetGlobals() {
    MUSIC = 1;
    EFFECTFLAG = 1;
    MODENO = 1;
    IPhone5 = IPhone10 = false;
    ISNETWORK = ISREWARDLOADED = ISREWARDSHOWN = false;
    ISRATEACTIVE = false;
    RATELEVELCOUNT = 0;
    SHOWRATEFLAG = false;
    DAY = MONTH = YEAR = 0;
    ShopReturn = false;
    PROMOVAL = 0;
    PromoUrl = {};
    SHOWAVATARSCREEN = false;
    PLAYERNAMENO = {};
    PLAYERIMAGENO = {};
    HANDS_1 = HANDS_2 = 0;
    VESKA_1 = {};
    VESKA_2 = {};
    RESULT = 0;
    ClassName = HostPackagePath + "ADActivity";
}
