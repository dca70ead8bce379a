#include "game/app/globals.h"

#include <sstream>
#include <type_traits>

#include "engine/context/context.h"
#include "engine/storage/settings_store.h"

const std::string HostPackagePath = "org/veskaband/host/";

namespace {
using Seats = std::array<int, 5>;
using Links = std::array<std::string, 10>;
}  // namespace

// Every global once: its type, its name and its value at start. The definitions, the reset,
// the move in and out of an engine context and the driver's listing all come from this one
// list, in its order (a global declared in globals.h but missing here does not link).
#define VESKA_GLOBALS(X)             \
    X(int, MUSIC, 1)                 \
    X(int, EFFECTFLAG, 1)            \
    X(int, MODENO, 1)                \
    X(bool, IPhone5, false)          \
    X(bool, IPhone10, false)         \
    X(bool, ISNETWORK, false)        \
    X(bool, ISREWARDLOADED, false)   \
    X(bool, ISREWARDSHOWN, false)    \
    X(bool, ISRATEACTIVE, false)     \
    X(int, RATELEVELCOUNT, 0)        \
    X(bool, SHOWRATEFLAG, false)     \
    X(int, SAVEDGAMELOST, 0)         \
    X(int, DAY, 0)                   \
    X(int, MONTH, 0)                 \
    X(int, YEAR, 0)                  \
    X(bool, ShopReturn, false)       \
    X(int, PROMOVAL, 0)              \
    X(Links, PromoUrl, Links{})      \
    X(bool, SHOWAVATARSCREEN, false) \
    X(Seats, PLAYERNAMENO, Seats{})  \
    X(Seats, PLAYERIMAGENO, Seats{}) \
    X(int, HANDS_1, 0)               \
    X(int, HANDS_2, 0)               \
    X(Seats, VESKA_1, Seats{})       \
    X(Seats, VESKA_2, Seats{})       \
    X(int, RESULT, 0)                \
    X(std::string, ClassName, HostPackagePath + "ADActivity")

#define VESKA_DEFINE_GLOBAL(type, name, start) thread_local type name = start;
VESKA_GLOBALS(VESKA_DEFINE_GLOBAL)
#undef VESKA_DEFINE_GLOBAL

namespace {

// A copy of every global, at its start value when made.
struct GlobalValues {
#define VESKA_FIELD(type, name, start) type name = start;
    VESKA_GLOBALS(VESKA_FIELD)
#undef VESKA_FIELD

    void load() const {
#define VESKA_LOAD(type, name, start) ::name = name;
        VESKA_GLOBALS(VESKA_LOAD)
#undef VESKA_LOAD
    }
    void save() {
#define VESKA_SAVE(type, name, start) name = ::name;
        VESKA_GLOBALS(VESKA_SAVE)
#undef VESKA_SAVE
    }
};

// A context's globals while another context is current.
class ContextGlobals : public engine::ContextLocal {
  public:
    void enter() override { kept_.load(); }
    void leave() override {
        kept_.save();
        GlobalValues{}.load();  // the next context starts from the start values
    }

  private:
    GlobalValues kept_;
};

void put(std::ostream& o, int v) {
    o << v;
}
void put(std::ostream& o, bool v) {
    o << (v ? "true" : "false");
}
void put(std::ostream& o, const std::string& v) {
    o << engine::jsonQuoted(v);
}
template <class T, std::size_t N>
void put(std::ostream& o, const std::array<T, N>& a) {
    o << "[";
    for (std::size_t i = 0; i < N; ++i) {
        if (i) o << ", ";
        put(o, a[i]);
    }
    o << "]";
}

}  // namespace

std::string GlobalsAsJson() {
    std::ostringstream o;
    const char* separator = "{";
#define VESKA_LIST_GLOBAL(type, name, start) \
    o << separator << "\"" #name "\": ";     \
    put(o, name);                            \
    separator = ", ";
    VESKA_GLOBALS(VESKA_LIST_GLOBAL)
#undef VESKA_LIST_GLOBAL
    o << "}";
    return o.str();
}

LayerScale DeviceLayerScale() {
    if (IPhone5) return {0.93f, 1.23f};
    if (IPhone10) return {0.8f, 1.23f};
    return {};
}

void ResetGlobals() {
    GlobalValues{}.load();
}

void AttachGlobals() {
    engine::Context::current().local<ContextGlobals>();
}
