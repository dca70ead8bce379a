/*
 * Keeps a log of the game at the table so that a game cut short can be replayed to the moment it
 * stopped, or watched from a file. While recording, inputs and outside changes are appended with
 * their time since the table opened, and Mark adds what the game itself does. A replay restores
 * the header's state, feeds the inputs back through the Director and uses the same marks as
 * checks, with cursor_ pointing at the next expected record. The store holds the number and stake
 * of the open game, and Launch compares them with the file to decide what a kill left behind. For
 * that reason the store is written before a journal is closed and renamed.
 */
#include "game/app/game_journal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/io/file_utils.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/platform/ad_helper.h"
#include "game/platform/custom_class.h"
#include "game/screens/level_comp.h"
#include "game/screens/navigation.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// KeyName indexes this table by the numeric value of KeyCode and KeyFromName casts the index back,
// so the order must follow the enum. The words are also what journals on disk contain: changing
// one makes older files read that key as "other".
const char* const kKeyNames[] = {"back", "enter", "backspace", "left", "right",
                                 "up",   "down",  "f2",        "other"};

std::string KeyName(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "other";
}

KeyCode KeyFromName(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
    return KeyCode::Other;
}

// PointValue must read back the very same float, or a replayed touch could land elsewhere. Nine
// significant digits are enough for that: 0.1f is written as 0.100000001.
std::string PointText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // a float, exactly
    return buf;
}

float PointValue(const std::string& s) {
    return std::strtof(s.c_str(), nullptr);
}

// One number for the two screen flags, with IPhone10 winning if both are set. BeginReplay turns it
// back: 1 sets IPhone5 alone, 2 sets IPhone10 alone, 0 clears both.
int ScreenClass() {
    return IPhone10 ? 2 : IPhone5 ? 1 : 0;
}

// Keeps the newest closed journals of the folder.
void Prune(const std::string& folder) {
    std::vector<fs::path> closed;
    // With an error code the iterator does not throw: a folder that cannot be read gives no
    // entries, and nothing is removed.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // Both tests are needed: the prefix leaves out open.journal, and the extension leaves out
        // journals kept aside as "unreplayable", which are therefore not pruned.
        if (name.rfind("game-", 0) == 0 && e.path().extension() == ".journal")
            closed.push_back(e.path());
    }
    const auto kept = static_cast<std::size_t>(GameJournal::kKeptJournals);
    if (closed.size() <= kept) return;
    std::sort(closed.begin(), closed.end());  // zero-padded numbers sort by age
    // With five closed journals and three to keep, i runs over 0 and 1, the two oldest. Adding on
    // the left avoids an unsigned subtraction.
    for (std::size_t i = 0; i + kept < closed.size(); ++i) fs::remove(closed[i], ec);
}

// Ends an open journal (with its end record, unless `end` is empty), renames it to its closed
// name and prunes the folder. It touches nothing but what it is given, so it may run on the
// store's save thread. False when the journal could not be renamed.
bool FileAway(SealedLogWriter& writer, const std::string& end, const std::string& openPath,
              const std::string& closedPath, const std::string& folder) {
    if (!end.empty() && writer.isOpen()) writer.append(end);
    writer.close();
    std::error_code ec;
    fs::rename(openPath, closedPath, ec);
    // After a failed rename the journal still lies at its open path, so the next Launch finds it
    // and decides again.
    if (ec) {
        std::fprintf(stderr, "[journal] cannot file away %s: %s\n", openPath.c_str(),
                     ec.message().c_str());
        return false;
    }
    syncFolder(folder);
    Prune(folder);
    return true;
}

}  // namespace

GameJournal& GameJournal::Shared() {
    return Context::current().local<GameJournal>();
}

// The chosen folder stops Launch from setting its default one. An empty folder turns journaling
// off: Launch offers nothing and TableOpening leaves mode_ at Off.
void GameJournal::SetFolder(const std::string& folder) {
    folder_ = folder;
    folderChosen_ = true;
}

std::string GameJournal::OpenPath() const {
    return (fs::path(folder_) / "open.journal").string();
}

// Game 42 with the suffix "journal" gives game-000042.journal.
std::string GameJournal::ClosedPath(int game, const char* suffix) const {
    char name[64];
    std::snprintf(name, sizeof name, "game-%06d.%s", game, suffix);
    return (fs::path(folder_) / name).string();
}

// Times count from t0_, the table's opening, not from the start of the program. That lets a replay
// started at any Director time make marks equal to the recorded ones.
Ticks GameJournal::Now() const {
    return Director::shared().now() - t0_;
}

// True for the whole of a resume's replay, until EndReplay turns the mode to Record. A watched
// game is quiet only at full speed, since otherwise the player is following it.
bool GameJournal::Quiet() const {
    return mode_ == Mode::Resume || (mode_ == Mode::Watch && watchFullSpeed_ && !replayDone_);
}

namespace {
// The moment a journal stops at: a game ended from outside ends there.
Ticks LastMoment(const journal::Contents& c) {
    // Used where no table of this run belongs to the journal, so that Now() would measure from an
    // unrelated t0_. A journal without records ends at 0.
    return c.records.empty() ? 0 : c.records.back().t;
}
}  // namespace

// --- Start-up -----------------------------------------------------------------------------------

void GameJournal::Launch() {
    if (!folderChosen_) folder_ = FileUtils::shared().writablePath() + "journals";
    // Watch installs the same observer under the same flag, whichever of the two comes first.
    if (!installed_) {
        installed_ = true;
        Director::shared().setInputObserver([this](const Director::Input& in) {
            return ObserveInput(static_cast<int>(in.kind), in.point.x, in.point.y,
                                static_cast<int>(in.key));
        });
    }
    if (folder_.empty()) return;

    SettingsStore& store = SettingsStore::shared();
    // Zero means that the store knows of no unfinished game. TableOpening sets the number once the
    // header is written, and ClearOpenGame resets it.
    const int open = store.getInt(key::JOURNALGAME);
    std::error_code ec;
    if (!fs::exists(OpenPath(), ec)) {
        // A game marked open without its journal (it could not be written): give its stake back.
        if (open != 0) KeepAside(open, "its journal is missing");
        return;
    }
    journal::Contents c = journal::ReadFile(OpenPath());
    // The end record is already there, so a null reason is passed and only the rename is left to
    // do.
    if (c.ok && c.Ended()) {
        CloseOpenFile(nullptr, c.header.game);  // closed, but not yet filed away
        return;
    }
    if (c.ok && c.header.game != open) {
        // The outcome reached the store just before the journal could be closed.
        game_ = c.header.game;
        // Writing goes on after the last intact record, so a torn tail does not come between it
        // and the end record. No coins move here, because the store already has the outcome.
        writer_->reopen(OpenPath(), c.intactBytes);
        CloseOpenFile("stored", c.header.game, LastMoment(c));
        return;
    }
    if (!c.ok) {
        // Torn before the store counted the game as begun: nothing of it was played.
        const bool begun = open != 0;
        // A damaged header can leave the game number at 0, and the store's number then names the
        // file. The player is told only if the store had counted the game as begun.
        KeepAside(c.header.game ? c.header.game : open, c.problem, begun);
        return;
    }
    // The file stays at its open path and the store is left as it is until Resume or NewGame is
    // called, so a kill before the player's choice leads to the same offer again.
    offered_ = std::move(c);
}

std::string GameJournal::TakeNotice() {
    // The swap leaves notice_ empty, so a notice is handed out once.
    std::string n;
    n.swap(notice_);
    return n;
}

// Gives back the stake of a game that cannot go on and moves its journal out of the way. With 1500
// coins and a stake of 500 the store ends at 2000 coins.
void GameJournal::KeepAside(int game, const std::string& why, bool tell) {
    SettingsStore& store = SettingsStore::shared();
    const int stake = store.getInt(key::JOURNALSTAKE);
    store.setInt(key::TOTALCOINS, store.getInt(key::TOTALCOINS) + stake);
    store.setInt(key::JOURNALGAME, 0);
    store.setInt(key::JOURNALSTAKE, 0);
    // Saved before the rename. If the program is killed between the two, the next Launch finds
    // game and stake at 0 and does not give the stake back a second time.
    store.flush();
    writer_->close();
    std::error_code ec;
    if (fs::exists(OpenPath(), ec)) {
        const std::string aside = ClosedPath(game, "unreplayable");
        fs::rename(OpenPath(), aside, ec);
        syncFolder(folder_);
        Written();
        std::fprintf(stderr, "[journal] the game cut short cannot be restored (%s); kept as %s\n",
                     why.c_str(), aside.c_str());
    } else {
        std::fprintf(stderr, "[journal] the game cut short cannot be restored (%s)\n", why.c_str());
    }
    if (tell)
        notice_ = stake > 0 ? "Your last game could\n\nnot be restored. Its\n\nstake is given back."
                            : "Your last game could\n\nnot be restored.";
    offered_ = {};
    mode_ = Mode::Off;
}

void GameJournal::Resume() {
    if (!offered_.ok) return;
    // The replay runs whole inside the next frame, not within this call, which may come from a
    // handler of the scene about to be covered.
    Director::shared().setFrameHook([this](double) {
        Director::shared().setFrameHook(nullptr);
        journal::Contents c = std::move(offered_);
        offered_ = {};
        SettingsStore& store = SettingsStore::shared();
        // The replay takes the stake again when it passes the moment it was taken.
        store.setInt(key::TOTALCOINS,
                     store.getInt(key::TOTALCOINS) + store.getInt(key::JOURNALSTAKE));
        // With 1500 coins and a stake of 500 the store now has 2000 and 0. When the replay reaches
        // the stake, StakeTaken sets the 500 again, so a failure on either side of that moment
        // gives it back once.
        store.setInt(key::JOURNALSTAKE, 0);
        const auto started = std::chrono::steady_clock::now();
        if (BeginReplay(c, Mode::Resume, static_cast<float>(c.header.enter))) {
            while (!replayDone_ && ReplayNext()) {
            }
        }
        replaySeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // A divergence sets replayDone_ as well, so the problem is asked for first; the flag alone
        // does not tell a good end from a bad one.
        if (!replayProblem_.empty())
            FailResume();
        else if (!replayDone_)
            EndReplay();
        // The frame is taken: the table stands exactly at the journal's last moment.
        return true;
    });
}

void GameJournal::NewGame() {
    if (!offered_.ok) return;
    journal::Contents c = std::move(offered_);
    offered_ = {};
    SettingsStore& store = SettingsStore::shared();
    // The result mark decides between paying and giving up. Without one the stake is lost: it was
    // taken from the coins earlier, and ClearOpenGame forgets it without giving it back.
    const journal::Record* result = c.FindMark("result");
    if (result) {
        // Decided before the kill: paid as the result popup pays.
        store.setDouble(key::BETAMOUNT, c.header.stake);
        SettleGame(result->args[0] == "1" ? 1 : 2);
    }
    ClearOpenGame();
    // The store goes first. Killed after this line, the next Launch sees a journal whose number
    // differs from the store's 0 and closes it as "stored" without paying again.
    store.flush();
    game_ = c.header.game;
    writer_->reopen(OpenPath(), c.intactBytes);
    CloseOpenFile(result ? "settled" : "newgame", c.header.game, LastMoment(c));
}

// --- Recording ----------------------------------------------------------------------------------

void GameJournal::TableOpening() {
    SettingsStore::shared().waitForSave();  // the last game's journal is filed away first
    // The entrance holds for one table only and is put back to -1 even when this opening is part
    // of a replay.
    const float entrance = nextEntrance_;
    nextEntrance_ = -1;
    // In a replay the header comes from the journal and nothing is created; only the time origin
    // is taken, so that the recorded times count from this table.
    if (Replaying()) {
        t0_ = Director::shared().now();
        return;
    }
    if (writer_->isOpen()) CloseOpenFile("stored", game_);  // a table left without an outcome
    mode_ = Mode::Off;
    if (folder_.empty()) return;

    SettingsStore& store = SettingsStore::shared();
    journal::Header h;
    // The count itself is stored only after the header is written, so a journal that could not be
    // created uses up no number.
    h.game = store.getInt(key::JOURNALCOUNT) + 1;
    h.mode = MODENO;
    h.stake = store.getDouble(key::BETAMOUNT);
    h.coins = store.getInt(key::TOTALCOINS);
    h.screen = ScreenClass();
    h.avatar = store.getInt(key::PLAYERAVTARNO, 1);
    h.name = store.getString(key::PLAYERNAME);
    h.photo = store.getString(key::PLAYERIMAGEPATH);
    h.sound = EFFECTFLAG;
    h.online = ISNETWORK;
    h.video = ISREWARDLOADED;
    h.reward = ISREWARDSHOWN;
    h.enter = entrance;
    h.random = Random::shared().state();
    // The options panel's choices, the computer seats' levels among them.
    for (const auto& [k, v] : store.entries())
        if (k.rfind("OPT", 0) == 0 || k == key::PARTNERLEVEL || k == key::OPPONENTLEVEL)
            h.options.emplace_back(k, store.getInt(k));

    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string error;
    writer_->setSync(sync_);
    bool written = writer_->create(OpenPath(), &error);
    // After the first failure no further line is tried, which leaves no header with a gap in the
    // middle.
    for (const std::string& line : journal::HeaderLines(h))
        written = written && writer_->append(line);
    if (!written) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "[journal] %s; games are not journaled\n",
                         error.empty() ? "cannot write the journal" : error.c_str());
        told = true;
        writer_->close();
        return;
    }
    store.setInt(key::JOURNALCOUNT, h.game);
    store.setInt(key::JOURNALGAME, h.game);
    // Nothing is at stake until StakeTaken runs, so a game cut short before then gives nothing
    // back.
    store.setInt(key::JOURNALSTAKE, 0);
    store.flush();
    game_ = h.game;
    t0_ = Director::shared().now();
    // Poll records changes only, and these are the values it compares with first; they must equal
    // the header's, from which a replay starts.
    lastOnline_ = h.online;
    lastVideo_ = h.video;
    mode_ = Mode::Record;
}

// A failed write does not stop the game or the recording mode, and it is reported once per run.
void GameJournal::Append(const journal::Record& r) {
    if (mode_ != Mode::Record) return;
    if (writer_->append(r.Line())) {
        Written();
        return;
    }
    static bool told = false;
    if (!told) std::fprintf(stderr, "[journal] cannot append to %s\n", writer_->path().c_str());
    told = true;
}

bool GameJournal::ObserveInput(int kind, float x, float y, int key) {
    // ApplyInput's own touches and keys come back through this observer. They must pass before the
    // next test, which holds back the player's input during a replay.
    if (injecting_) return true;
    if (Replaying() && !replayDone_) return false;  // the replay alone plays the game now
    if (mode_ != Mode::Record) return true;
    journal::Record r{Now(), "", {}};
    switch (static_cast<Director::InputKind>(kind)) {
        case Director::InputKind::TouchDown:
            r.kind = "down";
            break;
        case Director::InputKind::TouchMove:
            r.kind = "move";
            break;
        case Director::InputKind::TouchUp:
            r.kind = "up";
            break;
        case Director::InputKind::KeyPressed:
            r.kind = "press";
            break;
        case Director::InputKind::KeyReleased:
            r.kind = "release";
            break;
    }
    if (r.kind == "press" || r.kind == "release")
        r.args = {KeyName(static_cast<KeyCode>(key))};
    else
        r.args = {PointText(x), PointText(y)};
    // Written before the game handles the input, so the marks that follow from it stand after it
    // in the file. ReplayNext relies on this order.
    Append(r);
    return true;
}

void GameJournal::Background() {
    if (mode_ == Mode::Record) Append({Now(), "background", {}});
}

void GameJournal::Foreground() {
    if (mode_ == Mode::Record) Append({Now(), "foreground", {}});
}

// During a replay the ad helper is not asked: a recorded grant answers true once and is then used
// up. Live, only a true answer is recorded.
bool GameJournal::RewardGranted() {
    if (Replaying() && !replayDone_) {
        const bool granted = pendingGrant_;
        pendingGrant_ = false;
        return granted;
    }
    const bool granted = AdHelper::GetReward();
    if (granted && mode_ == Mode::Record) Append({Now(), "grant", {}});
    return granted;
}

void GameJournal::Poll(bool& online, bool& video) {
    if (Replaying() && !replayDone_) {
        online = replayOnline_;
        video = replayVideo_;
        return;
    }
    online = CustomClass::IsConnectedToInternet();
    video = CustomClass::ISVIDEOLOADED();
    if (mode_ != Mode::Record) return;
    // Going from online to offline writes one "online 0" record, and later polls write nothing
    // until the state changes again.
    if (online != lastOnline_) Append({Now(), "online", {online ? "1" : "0"}});
    if (video != lastVideo_) Append({Now(), "video", {video ? "1" : "0"}});
    lastOnline_ = online;
    lastVideo_ = video;
}

// Recording writes the mark; a replay expects it to equal the record at cursor_, its time
// included, and stops at the first difference.
void GameJournal::Mark(const std::string& kind, std::vector<std::string> words) {
    if (mode_ == Mode::Off) return;
    const journal::Record r{Now(), kind, std::move(words)};
    if (markListener_) markListener_(r);
    if (mode_ == Mode::Record) {
        Append(r);
    } else if (!replayDone_) {
        if (cursor_ < replay_.records.size()) {
            if (replay_.records[cursor_] == r)
                ++cursor_;
            else
                Diverge("the game did \"" + r.Line() + "\" where the journal says \"" +
                        replay_.records[cursor_].Line() + "\"");
        } else {
            // The kill came after an input was written but before all its marks were. The replay
            // makes them anew, and EndReplay adds them to the file.
            overflow_.push_back(r);  // made by the last input's own handling
        }
    }
}

void GameJournal::StakeTaken(int stake, int coinsAfter) {
    if (mode_ == Mode::Off) return;
    if (mode_ != Mode::Watch) SettingsStore::shared().setInt(key::JOURNALSTAKE, stake);
    // The mark carries the balance, so a replay with other coins stops here: 1500 in the game
    // against 1000 in the journal is a divergence.
    Mark("stake", {std::to_string(coinsAfter)});
}

// Does not flush; the caller does so once the outcome is in the store too, as NewGame does.
void GameJournal::ClearOpenGame() {
    SettingsStore& store = SettingsStore::shared();
    store.setInt(key::JOURNALGAME, 0);
    store.setInt(key::JOURNALSTAKE, 0);
}

void GameJournal::StoreOutcome(const char* how) {
    SettingsStore& store = SettingsStore::shared();
    // Empty when there is no journal to file away. Otherwise it runs after the store is saved,
    // both here with a listener and on the save thread without one.
    std::function<bool()> file = EndRecording(how);
    if (writtenListener_) {
        store.flush();
        if (file && file()) Written();
        return;
    }
    store.flushInBackground(file ? std::function<void()>([file] { file(); }) : nullptr);
}

std::function<bool()> GameJournal::EndRecording(const char* how) {
    // A replay may have run with the journal's screen class, and the device's own flags come back
    // when the game ends.
    if (screenOverridden_) {
        IPhone5 = launchIPhone5_;
        IPhone10 = launchIPhone10_;
        screenOverridden_ = false;
    }
    if (mode_ == Mode::Record) {
        // The returned function holds the writer and copies of the paths and not this object, so
        // the next table can open a new journal while it runs on another thread. The end time is
        // taken now, not when the filing happens. The writer is shared because std::function needs
        // a copyable callable.
        mode_ = Mode::Off;
        // The writer goes with the filing; the next game's journal has a new one.
        std::shared_ptr<SealedLogWriter> writer(std::move(writer_));
        writer_ = std::make_unique<SealedLogWriter>();
        return [writer, end = journal::Record{Now(), "end", {how}}.Line(), open = OpenPath(),
                closed = ClosedPath(game_, "journal"), folder = folder_] {
            return FileAway(*writer, end, open, closed, folder);
        };
    }
    if (mode_ == Mode::Resume && !replayDone_) {
        // The journal is still being replayed and no writer is open on it, so the reason waits for
        // EndReplay.
        endedDuring_ = how;  // closed once the replay is through
    } else if (mode_ == Mode::Watch) {
        mode_ = Mode::Off;
        replayDone_ = true;
    }
    return {};
}

// A null reason adds no end record, and a negative time stands for the present moment.
void GameJournal::CloseOpenFile(const char* how, int game, Ticks at) {
    SettingsStore::shared().waitForSave();  // what the store holds is on disk first
    const std::string end =
        how && writer_->isOpen() ? journal::Record{at < 0 ? Now() : at, "end", {how}}.Line() : "";
    if (FileAway(*writer_, end, OpenPath(), ClosedPath(game, "journal"), folder_)) Written();
}

// --- Replaying ----------------------------------------------------------------------------------

bool GameJournal::BeginReplay(const journal::Contents& c, Mode mode, float fade) {
    replay_ = c;
    mode_ = mode;
    cursor_ = 0;
    replayDone_ = false;
    replayProblem_.clear();
    endedDuring_.clear();
    overflow_.clear();
    pendingGrant_ = false;
    const journal::Header& h = c.header;
    // Checked before the store and the globals are touched, so damaged random state leaves them as
    // they were.
    if (!Random::shared().setState(h.random)) {
        Diverge("the random engine's state is damaged");
        return false;
    }
    replayOnline_ = h.online;
    replayVideo_ = h.video;
    SettingsStore& store = SettingsStore::shared();
    store.setDouble(key::BETAMOUNT, h.stake);
    // Watching shows the recorded player. A resume keeps the store's own player and coins, which
    // Resume has already corrected for the stake.
    if (mode == Mode::Watch) {
        store.setInt(key::TOTALCOINS, h.coins);
        store.setString(key::PLAYERNAME, h.name);
        store.setInt(key::PLAYERAVTARNO, h.avatar);
        store.setString(key::PLAYERIMAGEPATH, h.photo);
        store.setInt(key::EFFECTFLAG, h.sound);
        EFFECTFLAG = h.sound;
    }
    for (const auto& [k, v] : h.options) store.setInt(k, v);
    MODENO = h.mode;
    launchIPhone5_ = IPhone5;
    launchIPhone10_ = IPhone10;
    IPhone5 = h.screen == 1;
    IPhone10 = h.screen == 2;
    // Set only if the flags really changed, which tells EndRecording whether there is anything to
    // put back.
    screenOverridden_ = IPhone5 != launchIPhone5_ || IPhone10 != launchIPhone10_;
    ISNETWORK = h.online;
    ISREWARDLOADED = h.video;
    ISREWARDSHOWN = h.reward;
    game_ = h.game;

    Director& d = Director::shared();
    d.startAnimation();
    // Everything above must be in place by now, since the table may read it and make its first
    // marks while it is created. Such a mark can already diverge, hence the test at the end.
    Scene* table = CreateTableScene();  // TableOpening sets the replay's time origin
    if (mode == Mode::Resume)
        d.pushScene(table, fade);
    else
        d.replaceAllScenes(table, fade);
    return !replayDone_;
}

bool GameJournal::StepTo(Ticks t) {
    Director& d = Director::shared();
    // From event to event, so that a divergence stops the game at the moment it shows.
    int still = 0;
    while (!replayDone_ && d.now() < t0_ + t) {
        // Stopped time cannot reach a later record, so the loop would never end. Records made at
        // the same moment, such as the return to the foreground, do not enter it.
        if (!d.isAnimating()) {
            Diverge("time moves on while the game is in the background");
            return false;
        }
        if (d.Speed() == 0) {
            Diverge("time moves on while the table's clock is held");
            return false;
        }
        const Ticks left = t0_ + t - d.now();
        Ticks step = std::min(d.ticksUntilNextEvent(), left);
        // Three steps of zero ticks in a row are allowed for events due at the same moment; the
        // fourth takes all the time left, so the loop gets on.
        if (step == 0 && ++still > 3) step = left;  // events that keep firing in no time
        if (step > 0) still = 0;
        d.advanceTicks(step);
    }
    return !replayDone_;
}

void GameJournal::ApplyInput(const journal::Record& r) {
    Director& d = Director::shared();
    injecting_ = true;
    if (r.kind == "down") {
        d.touchDown({PointValue(r.args[0]), PointValue(r.args[1])});
    } else if (r.kind == "move") {
        d.touchMove({PointValue(r.args[0]), PointValue(r.args[1])});
    } else if (r.kind == "up") {
        d.touchUp({PointValue(r.args[0]), PointValue(r.args[1])});
    } else if (r.kind == "press") {
        d.keyPressed(KeyFromName(r.args[0]));
    } else if (r.kind == "release") {
        d.keyReleased(KeyFromName(r.args[0]));
    } else if (r.kind == "background") {
        d.stopAnimation();
    } else if (r.kind == "foreground") {
        d.startAnimation();
    } else {
        // Read by the table's per-frame update: one more update at this very moment reads it.
        if (r.kind == "grant") pendingGrant_ = true;
        // Set before the update below, which reads them through Poll and RewardGranted.
        if (r.kind == "online") replayOnline_ = r.args[0] == "1";
        if (r.kind == "video") replayVideo_ = r.args[0] == "1";
        if (d.isAnimating()) d.advanceTicks(0);
    }
    injecting_ = false;
}

bool GameJournal::ReplayNext() {
    if (replayDone_) return false;
    if (cursor_ >= replay_.records.size()) {
        EndReplay();
        return false;
    }
    // Marks made while time advances move cursor_ on, so comparing it with this position shows
    // whether the record was met on the way.
    const std::size_t at = cursor_;
    const journal::Record r = replay_.records[at];
    if (r.IsEnd()) {
        if (!StepTo(r.t)) return false;
        if (cursor_ == at) ++cursor_;  // the outcome closes a watched journal by itself
        return true;
    }
    if (!StepTo(r.t)) return false;
    if (cursor_ != at) return true;  // a mark, made on time
    // Its moment has come and the game has not made this mark. Only an input can be supplied from
    // here.
    if (!r.IsInput()) {
        Diverge("the game did not \"" + r.Line() + "\"");
        return false;
    }
    // Moved on first, because handling the input can make marks, and these are compared with the
    // records after it.
    ++cursor_;
    ApplyInput(r);
    return !replayDone_;
}

void GameJournal::Diverge(const std::string& why) {
    // The first problem is kept; later ones would only follow from it.
    if (!replayProblem_.empty()) return;
    replayProblem_ = why;
    replayDone_ = true;
    std::fprintf(stderr, "[journal] the replay stopped: %s\n", why.c_str());
    // A resume is wound up once the step under way has returned (FailResume).
    if (mode_ == Mode::Watch) mode_ = Mode::Off;
}

void GameJournal::FailResume() {
    mode_ = Mode::Off;
    Director::shared().startAnimation();
    // KeepAside returns whatever JOURNALSTAKE holds: the stake if the replay had taken it, or 0 if
    // Resume's repayment still stands.
    KeepAside(game_, replayProblem_);
    Director::shared().replaceAllScenes(CreateMainScene(), -1);
}

// Turns a finished resume into a live recording. The pending scene is applied while the mode is
// still Resume, so a table that opens there sets only its time origin and does not start a new
// journal.
void GameJournal::EndReplay() {
    if (replayDone_) return;
    replayDone_ = true;
    Director::shared().startAnimation();  // the game goes on in the foreground
    if (mode_ == Mode::Watch) {
        mode_ = Mode::Off;
        return;
    }
    // A journal that ends in the table's first moment leaves its entrance still to be made.
    Director::shared().applyPendingScene();
    // A resume records on where the journal stopped.
    mode_ = Mode::Record;
    writer_->setSync(sync_);
    std::string error;
    if (!writer_->reopen(OpenPath(), replay_.intactBytes, &error)) {
        std::fprintf(stderr, "[journal] %s; the rest of this game is not journaled\n",
                     error.c_str());
        mode_ = Mode::Off;
        return;
    }
    // These go in before anything live, so the file keeps the order in which the game made them.
    for (const journal::Record& r : overflow_) Append(r);
    overflow_.clear();
    // Live polling compares with the journal's last known state, so a connection that changed
    // since the kill is recorded at the next Poll.
    lastOnline_ = replayOnline_;
    lastVideo_ = replayVideo_;
    if (!endedDuring_.empty()) {
        CloseOpenFile(endedDuring_.c_str(), game_);
        mode_ = Mode::Off;
    }
}

// --- Watching -----------------------------------------------------------------------------------

bool GameJournal::Watch(const std::string& path, bool fullSpeed, std::string* error) {
    journal::Contents c = journal::ReadFile(path);
    if (!c.ok) {
        if (error) *error = c.problem;
        return false;
    }
    if (!installed_) {
        installed_ = true;
        Director::shared().setInputObserver([this](const Director::Input& in) {
            return ObserveInput(static_cast<int>(in.kind), in.point.x, in.point.y,
                                static_cast<int>(in.key));
        });
    }
    // A recording under way is closed first, since the replay is about to take over the mode, the
    // game number and the time origin.
    if (writer_->isOpen()) CloseOpenFile("stored", game_);
    watchFullSpeed_ = fullSpeed;
    const auto started = std::chrono::steady_clock::now();
    if (!BeginReplay(c, Mode::Watch, static_cast<float>(c.header.enter))) {
        if (error) *error = replayProblem_;
        return false;
    }
    // Full speed plays the whole journal within this call and answers whether it matched.
    // Otherwise the call returns at once and WatchFrame plays it frame by frame.
    if (fullSpeed) {
        while (ReplayNext()) {
        }
        replaySeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return replayProblem_.empty();
    }
    watchSeconds_ = 0;
    watchTicks_ = 0;
    Director::shared().setFrameHook([this](double dt) { return WatchFrame(dt); });
    return true;
}

bool GameJournal::WatchFrame(double dt) {
    Director& d = Director::shared();
    if (mode_ != Mode::Watch || replayDone_) {
        d.setFrameHook(nullptr);
        return false;
    }
    // The frame is still taken, but its time is not counted, so a pause does not cause a jump
    // afterwards.
    if (!d.isAnimating()) return true;
    watchSeconds_ += dt > 0 ? dt : 0;
    // The total is converted, not each frame, so fractions are not lost: five frames of 0.4 tick
    // make 2 ticks, where each alone could round to 0.
    const Ticks target = toTicks(watchSeconds_);
    const Ticks end = d.now() + (target - watchTicks_);
    watchTicks_ = target;
    while (!replayDone_ && cursor_ < replay_.records.size() &&
           t0_ + replay_.records[cursor_].t <= end) {
        if (!ReplayNext()) break;
    }
    if (!replayDone_ && cursor_ >= replay_.records.size()) EndReplay();
    // The records due have been played, and this covers the rest of the frame. For a frame from
    // 100 to 116 with a record at 110, ReplayNext goes to 110 and 6 ticks remain.
    if (d.now() < end && d.isAnimating()) d.advanceTicks(end - d.now());
    if (replayDone_) d.setFrameHook(nullptr);
    return true;
}
