#include "hosts/headless/headless_game.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/core/frame.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "engine/text/font_cache.h"
#include "game/app/game_delegate.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/app/stored_numbers.h"
#include "game/screens/navigation.h"
#include "hosts/common/scene_json.h"

namespace headless {

using namespace engine;

std::string DefaultAssetDir() {
    if (const char* env = std::getenv("VESKA_ASSET_DIR"); env && *env) return env;
    // The binary does not move while it runs: looked for once (every simulated game asks).
    static const std::string beside = [] {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            auto folder = exe.parent_path().parent_path() / "assets";
            if (std::filesystem::is_directory(folder / "fonts", ec)) return folder.string();
        }
        return std::string(VESKA_DEFAULT_ASSET_DIR);
    }();
    return beside;
}

namespace {

// What every headless game of a thread reads from the same asset folder: the fonts, loaded and
// rendered once, where each picture is and its size, and where the other files are (a fresh
// game would look at the disk for each font and data file again). One set per thread: the
// simulator's workers would otherwise queue for these locks at every label and picture of every
// game, and a worker learns the few fonts and pictures once in thousands of games. A game holds
// on to what it was given, should it outlive its thread.
struct SharedAssets {
    std::shared_ptr<FontCache> fonts = std::make_shared<FontCache>();
    std::shared_ptr<PictureHeaders> pictures = std::make_shared<PictureHeaders>();
    std::shared_ptr<FoundFiles> files = std::make_shared<FoundFiles>();
};
const SharedAssets& sharedAssets() {
    thread_local const SharedAssets assets;
    return assets;
}

// The games alive on this thread, oldest first, and the context that was current before the
// first of them: when the current one goes, the newest left (or that context) takes over, so a
// game made inside a test hands the thread back to the test's own game.
struct LiveGames {
    std::vector<HeadlessGame*> games;
    Context* before = nullptr;
};
thread_local LiveGames t_live;

// One private folder per thread, made once: each game gets a folder of its own inside it, made
// only when the game needs it (its settings file at start). The simulator's games never start
// and write nothing, so they cost no folder at all.
struct ThreadFolder {
    std::string dir;
    std::uint64_t games = 0;
    ThreadFolder() {
        char pattern[] = "/tmp/veska-headless-XXXXXX";
        if (char* made = mkdtemp(pattern)) dir = made;
    }
    ~ThreadFolder() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};
thread_local ThreadFolder t_folder;

}  // namespace

HeadlessGame::HeadlessGame(bool recordHostCalls) : host_(recordHostCalls) {
    if (t_live.games.empty()) t_live.before = &Context::current();
    t_live.games.push_back(this);
    AttachGlobals();  // the context before this game keeps its globals while this one runs
    context_.makeCurrent();
    AttachGlobals();
    FontCache::setShared(sharedAssets().fonts);
    TextureCache::shared().shareHeaders(sharedAssets().pictures);
    Director::shared().setRenderer(&renderer_);
    setAudio(&audio_);
    host_.install();
    FileUtils::shared().setSearchPaths({DefaultAssetDir()});
    FileUtils::shared().shareFound(sharedAssets().files);
    // Until the game's own folder is made, anything written goes to the thread's (never to the
    // player's real data folder).
    if (!t_folder.dir.empty()) {
        tempDir_ = t_folder.dir + "/" + std::to_string(++t_folder.games);
        FileUtils::shared().setWritablePath(t_folder.dir);
    }
    storePath_ = tempDir_ + "/settings.veska";
    dataFolder_ = tempDir_;
}

const std::string& HeadlessGame::storePath() {
    if (!tempMade_ && !tempDir_.empty() && storePath_.rfind(tempDir_ + "/", 0) == 0) {
        std::error_code ec;
        std::filesystem::create_directory(tempDir_, ec);
        tempMade_ = true;
        auto use = enter();
        FileUtils::shared().setWritablePath(tempDir_);
    }
    return storePath_;
}

HeadlessGame::~HeadlessGame() {
    {
        Context::Scope use(context_);
        Director::shared().reset();  // the scenes go while the game, host and audio are here
        Director::shared().setRenderer(nullptr);
        app_.reset();
        setAudio(nullptr);
        host_.uninstall();
        SettingsStore::shared().waitForSave();  // still writing into the folder removed below
    }
    if (tempMade_) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
    // The context goes with the members; another takes over if this one was current.
    std::erase(t_live.games, this);
    if (context_.isCurrent()) {
        if (!t_live.games.empty()) {
            t_live.games.back()->makeCurrent();
        } else if (t_live.before) {
            t_live.before->makeCurrent();
        }
    }
}

void HeadlessGame::setFrame(float width, float height) {
    auto use = enter();
    Director::shared().setFrameSize({width, height});
}

void HeadlessGame::setStorePath(const std::string& path) {
    storePath_ = path;
    storeOpen_ = false;
    if (!dataFolderChosen_) {
        const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
        dataFolder_ = folder.string();
    }
}

void HeadlessGame::setDataFolder(const std::string& folder) {
    dataFolder_ = folder;
    dataFolderChosen_ = true;
}

void HeadlessGame::setSeed(std::uint64_t seed) {
    auto use = enter();
    Random::shared().seed(seed);
}

void HeadlessGame::openStore() {
    if (storeOpen_) return;
    auto use = enter();
    SettingsStore::shared().open(storePath());
    storeOpen_ = true;
}

void HeadlessGame::start() {
    auto use = enter();
    openStore();
    // The journals (and photos) go into the data folder: the store's folder unless one was named.
    if (dataFolder_ != tempDir_) {
        std::error_code ec;
        std::filesystem::create_directories(dataFolder_, ec);
        if (!FileUtils::shared().setWritablePath(dataFolder_))
            std::fprintf(stderr, "veska-driver: cannot use the data folder %s\n",
                         dataFolder_.c_str());
    }
    Size frame = Director::shared().getFrameSize();
    Director::shared().createView("Veskaband", frame);
    app_ = std::make_unique<GameDelegate>();
    app_->initGLContextAttrs();
    app_->applicationDidFinishLaunching();
    started_ = true;
    Director::shared().advance(0);  // the first scene comes up at the start of a frame
}

void HeadlessGame::wait(double seconds, double frame) {
    auto use = enter();
    Director& d = Director::shared();
    if (!d.isAnimating()) return;  // in the background the frame loop is stopped
    double left = seconds;
    while (left > 1e-9) {
        double step = left < frame ? left : frame;
        runFrame(step, frame_);
        left -= step;
    }
}

double HeadlessGame::stepToNextEvent(double maxSeconds) {
    auto use = enter();
    Director& d = Director::shared();
    double next = d.secondsUntilNextEvent();
    double step = std::isfinite(next) ? std::min(next, maxSeconds) : maxSeconds;
    // Land just on the event: whole microseconds, at least one.
    step = std::max(step, 1e-6);
    runFrame(step, frame_);
    return step;
}

void HeadlessGame::tap(Vec2 p) {
    auto use = enter();
    touchDown(p);
    touchUp(p);
}
void HeadlessGame::touchDown(Vec2 p) {
    auto use = enter();
    Director::shared().touchDown(p);
}
void HeadlessGame::touchMove(Vec2 p) {
    auto use = enter();
    Director::shared().touchMove(p);
}
void HeadlessGame::touchUp(Vec2 p) {
    auto use = enter();
    Director::shared().touchUp(p);
}
void HeadlessGame::back() {
    auto use = enter();
    Director::shared().keyPressed(KeyCode::Back);
    Director::shared().keyReleased(KeyCode::Back);
}
void HeadlessGame::pause() {
    auto use = enter();
    if (app_) app_->applicationDidEnterBackground();
}
void HeadlessGame::resume() {
    auto use = enter();
    if (app_) app_->applicationWillEnterForeground();
}

bool HeadlessGame::showScreen(const std::string& name, std::string* why) {
    auto use = enter();
    struct Screen {
        Scene* (*create)();
        bool over = false;  // the game pushes it over the main screen and pops it on leaving
    };
    static const std::map<std::string, Screen> screens = {
        {"MainScreen", {CreateMainScene}},   {"LevelScreen", {CreateLevelScene}},
        {"PlayArea", {CreateTableScene}},    {"LevelComp", {CreateResultScene}},
        {"ShopScreen", {CreateShopScene, true}}, {"Profile", {CreateProfileScene}},
        {"Tutorial", {CreateTutorialScene}}, {"RulesScreen", {CreateRulesScene, true}},
    };
    auto found = screens.find(name);
    if (found == screens.end()) {
        if (why) *why = "unknown screen \"" + name + "\"";
        return false;
    }
    if (name == "PlayArea") {
        // The table takes the stake as it starts; the level screen never starts it on less.
        const int coins = SettingsStore::shared().getInt(key::TOTALCOINS);
        const int stake = StoredStake();
        if (coins < stake) {
            if (why)
                *why = "the table needs the stake of " + std::to_string(stake) +
                       " coins and the balance is " + std::to_string(coins);
            return false;
        }
    }
    Director& d = Director::shared();
    if (found->second.over) {
        d.replaceScene(CreateMainScene());
        d.applyPendingScene();
        d.pushScene(found->second.create());
    } else {
        d.replaceScene(found->second.create());
    }
    d.applyPendingScene();
    return true;
}

void HeadlessGame::drawFrame() {
    auto use = enter();
    Director::shared().drawFrame();
}

// --- Looking at it -----------------------------------------------------------------------------

namespace {

void collect(Node* n, const std::function<bool(Node*)>& match, std::vector<Node*>& out) {
    if (match(n)) out.push_back(n);
    for (Node* c : n->sortedChildren()) collect(c, match, out);
}

}  // namespace

std::string HeadlessGame::dumpJson() const {
    auto use = enter();
    return hosts::sceneJson();
}

std::string HeadlessGame::settingsJson() const {
    auto use = enter();
    return hosts::settingsJson();
}

std::string HeadlessGame::soundsJson() {
    std::ostringstream out;
    out << "{\"sounds\": [";
    const auto& plays = audio_.plays();
    for (std::size_t i = soundsSeen_; i < plays.size(); ++i)
        out << (i > soundsSeen_ ? ", " : "") << JsonQuote(plays[i].file);
    soundsSeen_ = plays.size();
    out << "]}";
    return out.str();
}

std::string HeadlessGame::callsJson() {
    std::ostringstream out;
    out << "{\"calls\": [";
    auto calls = host_.takeCallsJson();
    for (std::size_t i = 0; i < calls.size(); ++i) out << (i ? ", " : "") << calls[i];
    out << "]}";
    return out.str();
}

std::vector<Node*> HeadlessGame::findAllByFile(const std::string& file) const {
    auto use = enter();
    std::vector<Node*> out;
    if (Scene* s = Director::shared().getRunningScene())
        collect(
            s, [&](Node* n) { return n->describeFile() == file; }, out);
    return out;
}

Node* HeadlessGame::findByFile(const std::string& file) const {
    auto all = findAllByFile(file);
    return all.empty() ? nullptr : all.front();
}

Node* HeadlessGame::findByText(const std::string& text) const {
    auto use = enter();
    std::vector<Node*> out;
    if (Scene* s = Director::shared().getRunningScene())
        collect(
            s, [&](Node* n) { return n->describeText() == text; }, out);
    return out.empty() ? nullptr : out.front();
}

Vec2 HeadlessGame::screenCentre(const Node* node) {
    Size cs = node->getContentSize();
    Rect box = node->nodeToWorldTransform().applyToRect({0, 0, cs.width, cs.height});
    return {box.midX(), box.midY()};
}

}  // namespace headless
