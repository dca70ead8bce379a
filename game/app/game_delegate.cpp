#include "game/app/game_delegate.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/io/file_utils.h"
#include "engine/io/plist.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/text_field.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/app/stored_numbers.h"
#include "game/platform/custom_class.h"
#include "game/platform/device_services.h"
#include "game/screens/navigation.h"
#include "game/screens/options_panel.h"

using namespace engine;

// Store pages of the four promoted titles and of the game itself: fictional settings of ours.
namespace {
const char* const kPromoLinks[4] = {
    "https://store.example.org/apps/lanternhall.tilegarden",
    "https://store.example.org/apps/lanternhall.marblerun",
    "https://store.example.org/apps/lanternhall.wordorchard",
    "https://store.example.org/apps/lanternhall.kitekingdom",
};
}  // namespace
const std::string GameStoreUrl = "https://store.example.org/apps/lanternhall.veskaband";

GameDelegate::GameDelegate() {
    AttachGlobals();  // the globals belong to the engine context this game runs in
}
GameDelegate::~GameDelegate() = default;

void GameDelegate::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisampling = false;
    setGLContextAttrs(attrs);
}

std::vector<std::string> GameDelegate::firstPictures() const {
    return FirstScenePictures();
}

GameDelegate::AspectClass GameDelegate::ClassifyFrame(Size frame) {
    AspectClass c;
    float w = frame.width, h = frame.height;
    if (w == h) return c;  // square: no division, both flags stay false
    // The ratio is taken in single precision: 2280 × 1200 lands just below the double 1.9.
    float r = w > h ? w / h : h / w;
    if (static_cast<double>(r) >= 1.9) {
        c.iPhone10 = true;
    } else if (r >= 1.5f) {
        c.iPhone5 = true;
    }
    return c;
}

bool GameDelegate::applicationDidFinishLaunching() {
    Director& director = Director::shared();
    SettingsStore& store = SettingsStore::shared();

    // 1. View.
    if (!director.hasView()) director.createView("Veskaband", director.getFrameSize());
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    // 2. Today, read once.
    LocalDate today = Application::host().today();
    int day = today.dayOfMonth, month = today.month, year = today.yearsSince1900;

    // 2b. A saved game with no intact copy: what could be read back of it is kept (the defaults
    // below fill in only what is missing), and the main screen tells the player.
    const SettingsStore::Opened opened = store.lastOpen();
    const bool recovered = opened == SettingsStore::Opened::Recovered;
    if (recovered || opened == SettingsStore::Opened::Lost) SAVEDGAMELOST = recovered ? 1 : 2;
    auto keep = [&](const char* k) { return recovered && store.has(k); };

    // Steps 3 to 8 save as they go; the store is written (and synced) once, at their end, while
    // the first screen is made.
    SettingsStore::Batch startUp(store);

    // 3. First run.
    if (!store.getBool(key::FIRSTTIME)) {
        auto setB = [&](const char* k, bool v) {
            if (keep(k)) return;
            store.setBool(k, v);
            store.flush();
        };
        auto setI = [&](const char* k, int v) {
            if (keep(k)) return;
            store.setInt(k, v);
            store.flush();
        };
        setB(key::FIRSTTIME, true);
        if (!keep(key::PLAYERNAME)) store.setString(key::PLAYERNAME, "Guest");
        store.flush();
        setI(key::PLAYERAVTARNO, 1);
        setI(key::GAMEPLAYED, 0);
        setI(key::GAMEWON, 0);
        setI(key::GAMELOST, 0);
        setB(key::ISRATEACTIVE, false);
        setB(key::ISRATEFIRST, true);
        setI(key::RATELEVELCOUNT, 0);
        setI(key::MUSIC, 1);
        setI(key::EFFECTFLAG, 1);
        setI(key::DAY, day);
        setI(key::MONTH, month);
        setI(key::YEAR, year);
        setI(key::TOTALCOINS, 2000);
        setB(key::ISTUTORIAL, false);
    }

    // 4. Second set of defaults, also for data stored by versions without these keys.
    if (!store.getBool(key::FIRSTTIME3)) {
        store.setBool(key::FIRSTTIME3, true);
        if (!keep(key::BETAMOUNT)) store.setDouble(key::BETAMOUNT, 500.0);
        if (!keep(key::PLAYERIMAGEPATH)) store.setString(key::PLAYERIMAGEPATH, "");
        store.flush();
    }

    // 4b. The stored name is shown on every screen: it holds what the profile's field would
    // have let the player type (a store written by hand or damaged can hold anything).
    {
        const std::string stored = store.getString(key::PLAYERNAME, "Guest");
        std::string name = fieldText(stored, key::kPlayerNameLength);
        if (name.empty()) name = "Guest";
        if (name != stored || !store.has(key::PLAYERNAME)) {
            store.setString(key::PLAYERNAME, name);
            store.flush();
        }
    }

    // 5. Load the globals that mirror keys.
    MUSIC = store.getInt(key::MUSIC);
    EFFECTFLAG = store.getInt(key::EFFECTFLAG);
    RATELEVELCOUNT = store.getInt(key::RATELEVELCOUNT);
    ISRATEACTIVE = store.getBool(key::ISRATEACTIVE);
    DAY = store.getInt(key::DAY);
    MONTH = store.getInt(key::MONTH);
    YEAR = store.getInt(key::YEAR);

    // 6. A new local date restarts the launch count.
    if (YEAR != year || DAY != day || MONTH != month) {
        DAY = day;
        MONTH = month;
        YEAR = year;
        store.setInt(key::RATELEVELCOUNT, 0);
        store.flush();
        store.setInt(key::DAY, day);
        store.flush();
        store.setInt(key::MONTH, month);
        store.flush();
        store.setInt(key::YEAR, year);
        store.flush();
    }

    // 7. Screen: the frame read before the design resolution is set.
    Size frame = director.getFrameSize();
    director.setDesignResolution({2048, 1536});
    AspectClass aspect = ClassifyFrame(frame);
    IPhone5 = aspect.iPhone5;
    IPhone10 = aspect.iPhone10;

    // 8. Launch count for the rating prompt.
    RATELEVELCOUNT = AddToStored(key::RATELEVELCOUNT, 1);
    ISRATEACTIVE = store.getBool(key::ISRATEACTIVE);
    bool rateFirst = store.getBool(key::ISRATEFIRST);
    if (rateFirst && !ISRATEACTIVE && RATELEVELCOUNT == 2) {
        SHOWRATEFLAG = true;
        store.setBool(key::ISRATEFIRST, false);
        store.flush();
        RATELEVELCOUNT = 0;
        store.setInt(key::RATELEVELCOUNT, RATELEVELCOUNT);
    } else if (!rateFirst && !ISRATEACTIVE && RATELEVELCOUNT == 4) {
        RATELEVELCOUNT = 0;
        SHOWRATEFLAG = true;
        store.setInt(key::RATELEVELCOUNT, RATELEVELCOUNT);
    }
    store.flush();
    startUp.closeInBackground();  // on disk before the journal's own saves below

    // 9. Promoted titles.
    for (int i = 0; i < 4; ++i) PromoUrl[static_cast<std::size_t>(i + 1)] = kPromoLinks[i];

    // 10. Ad bridge.
    CustomClass::init();

    // A game cut short is found before the first screen, which offers to resume it.
    GameJournal::Shared().Launch();

    // 11. First screen, without a transition.
    ApplyCardDeck();  // the deck chosen in the options
    director.runWithScene(CreateFirstScene());
    return true;
}

void GameDelegate::applicationDidEnterBackground() {
    GameJournal::Shared().Background();
    Director::shared().stopAnimation();
    audio().pauseAll();
}

void GameDelegate::applicationWillEnterForeground() {
    GameJournal::Shared().Foreground();
    Director::shared().startAnimation();
    audio().resumeAll();
}

std::string GameDelegate::GetName(const std::string& key) {
    // Read and parsed once for each file it is found as (the table asks for three names per
    // game); a missing or broken file is tried again next time, and said once.
    static std::mutex mutex;
    static std::map<std::string, ValueMap> files;
    static bool told = false;
    std::string path = FileUtils::shared().fullPathFor("Names.plist");
    std::lock_guard<std::mutex> lock(mutex);
    auto file = files.find(path);
    if (file == files.end()) {
        std::string error;
        ValueMap names = readPlistDictionary(path.empty() ? "Names.plist" : path, &error);
        if (!error.empty()) {
            if (!told) std::fprintf(stderr, "[names] %s; the computer players stay nameless\n", error.c_str());
            told = true;
            return "";
        }
        file = files.emplace(path, std::move(names)).first;
    }
    auto found = file->second.find(key);
    if (found == file->second.end()) return "";
    return found->second.asString();
}

void GameDelegate::SETAVTAR() {
    SHOWAVATARSCREEN = true;
}

void GameDelegate::ShareAppNow() {
    ShareApp();
}

// Hosts make the game's application object through this one function.
engine::Application* CreateVeskaApplication() { return new GameDelegate; }

bool WatchVeskaJournal(const std::string& path, std::string* error) {
    return GameJournal::Shared().Watch(path, false, error);
}
