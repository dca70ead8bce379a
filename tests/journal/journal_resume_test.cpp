// Games that survive the app being killed. Seeded games in both modes are played by a bot that
// decides only from what the table shows; forked copies of them are killed at many moments
// (some with the journal's last line torn, some just after the deciding trick), resumed from the
// store and the journal they left, finished, and compared with the same game never interrupted:
// the same marks at the same moments (deal, trump, every trick, result), the same coins and the
// same statistics. A table killed at the player's turn after frames cut as a loaded browser cuts
// them comes back showing every sprite as it stood. Other cases: a journal that cannot be
// replayed, New game, watching a journal.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "engine/core/sprite.h"
#include "engine/io/sealed_log.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "game/app/settings_keys.h"
#include "game/screens/main_screen.h"
#include "hosts/headless/sim_games.h"
#include "tests/journal/journal_bot.h"

namespace {

using namespace journal_test;
namespace fs = std::filesystem;
using engine::SettingsStore;

struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/veska-journal-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

struct Outcome {
    std::vector<std::string> marks;  // every mark of the game's closed journal, with its moment
    int coins = 0, played = 0, won = 0, lost = 0, openGame = -1;
    bool resumed = false;  // the game came back through Resume (not stored before the kill)
    int steps = 0;         // bot steps from the table's build to its end
    int resultStep = -1;   // the step in which the deciding trick was resolved
    std::string problem;   // "" when the run went as planned
};

std::string StorePath(const std::string& dir) {
    return dir + "/settings.veska";
}

std::string OpenJournal(const std::string& dir) {
    return dir + "/journals/open.journal";
}

void PrepareStore(const std::string& dir, const Plan& plan) {
    // An installation past its first run: no tutorial offer, no rating prompt.
    SettingsStore store(StorePath(dir));
    store.setBool(key::FIRSTTIME, true);
    store.setString(key::PLAYERNAME, "Guest");
    store.setInt(key::PLAYERAVTARNO, 1);
    store.setInt(key::TOTALCOINS, 2000);
    store.setInt(key::MUSIC, 1);
    store.setInt(key::EFFECTFLAG, 1);
    store.setBool(key::ISTUTORIAL, true);
    store.setBool(key::ISRATEACTIVE, true);
    if (plan.fast) store.setInt(key::OPTSPEED, 1);
    if (plan.seed % 5 == 3) store.setInt(key::OPPONENTLEVEL, 1);  // Hard opponents
    store.flush();
}

void Collect(const std::string& dir, Outcome& out) {
    SettingsStore& s = SettingsStore::shared();
    s.waitForSave();  // the outcome's save, and the journal's filing after it
    out.coins = s.getInt(key::TOTALCOINS);
    out.played = s.getInt(key::GAMEPLAYED);
    out.won = s.getInt(key::GAMEWON);
    out.lost = s.getInt(key::GAMELOST);
    out.openGame = s.getInt(key::JOURNALGAME);
    const journal::Contents c = journal::ReadFile(dir + "/journals/game-000001.journal");
    if (!c.ok) {
        out.problem = "no closed journal: " + c.problem;
        return;
    }
    for (const journal::Record& r : c.records)
        if (!r.IsInput() && !r.IsEnd()) out.marks.push_back(r.Line());
}

void Configure(headless::HeadlessGame& g, const std::string& dir, const Plan& plan) {
    GameJournal::Shared().SetSync(false);  // a killed process loses nothing it wrote
    g.setStorePath(StorePath(dir));
    g.setSeed(plan.seed);
    g.host().online = true;
    g.host().videoReady = true;
}

void PlayOn(headless::HeadlessGame& g, const Plan& plan, Outcome& out, int killAt) {
    GameJournal::Shared().SetMarkListener([&out](const journal::Record& r) {
        if (r.kind == "result") out.resultStep = out.steps;
    });
    for (; RunningTable() && out.steps < 20000; ++out.steps) {
        if (out.steps == killAt) raise(SIGKILL);
        Step(g, plan);
    }
    // Just after the step that stored the outcome: its save and the journal's filing may
    // still be under way.
    if (out.steps == killAt) raise(SIGKILL);
    GameJournal::Shared().SetMarkListener(nullptr);
    if (RunningTable()) out.problem = "the game did not end";
}

// A game from a fresh store to its end (or to the kill at step killAt).
Outcome PlayFresh(const std::string& dir, const Plan& plan, int killAt = -1) {
    Outcome out;
    PrepareStore(dir, plan);
    headless::HeadlessGame g;
    Configure(g, dir, plan);
    g.start();
    WaitExact(1.0);
    if (!OpenTable(g, plan.mode)) {
        out.problem = "the table did not open";
        return out;
    }
    PlayOn(g, plan, out, killAt);
    Collect(dir, out);
    return out;
}

MainScreen* RunningMain() {
    engine::Scene* s = engine::Director::shared().getRunningScene();
    if (!s) return nullptr;
    for (engine::Node* n : s->getChildren())
        if (auto* m = dynamic_cast<MainScreen*>(n)) return m;
    return nullptr;
}

// The next launch on the same store: Resume when it is offered, then play to the end.
Outcome PlayResumed(const std::string& dir, const Plan& plan) {
    Outcome out;
    const journal::Contents before = journal::ReadFile(OpenJournal(dir));
    headless::HeadlessGame g;
    Configure(g, dir, plan);
    g.start();
    WaitExact(1.0);
    MainScreen* main = RunningMain();
    if (!main) {
        out.problem = "no main screen";
        return out;
    }
    if (main->ResumePanel->getScale() == 1.0f) {
        Tap(headless::HeadlessGame::screenCentre(main->ResumeButton));
        engine::Director::shared().advanceTicks(1);  // the replay takes this frame
        if (!RunningTable()) {
            out.problem = "no table after Resume: " + GameJournal::Shared().ReplayProblem();
            return out;
        }
        // The bot was killed between steps: right after an input the uninterrupted game moved
        // time on before looking at the table again.
        if (!before.records.empty() && before.records.back().IsInput()) StepExact();
        out.resumed = true;
        PlayOn(g, plan, out, -1);
    } else if (before.exists && !before.Ended()) {
        out.problem = "an open journal was not offered";
    }
    Collect(dir, out);
    return out;
}

// Cuts the journal's last line in half, as a crash in the middle of writing it would.
void TearLastLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string all = buf.str();
    if (all.size() < 2) return;
    const std::size_t start = all.rfind('\n', all.size() - 2);
    const std::size_t cut = start == std::string::npos ? 0 : start + 1 + (all.size() - start) / 2;
    fs::resize_file(path, cut);
}

std::string Compare(const Outcome& ref, const Outcome& got) {
    if (!got.problem.empty()) return got.problem;
    std::ostringstream o;
    if (got.coins != ref.coins) o << " coins " << got.coins << " vs " << ref.coins;
    if (got.played != ref.played || got.won != ref.won || got.lost != ref.lost)
        o << " statistics " << got.played << "/" << got.won << "/" << got.lost << " vs "
          << ref.played << "/" << ref.won << "/" << ref.lost;
    if (got.openGame != 0) o << " the store still has game " << got.openGame << " open";
    if (got.marks != ref.marks) {
        std::size_t i = 0;
        while (i < got.marks.size() && i < ref.marks.size() && got.marks[i] == ref.marks[i]) ++i;
        o << " marks differ at " << i << ": \"" << (i < got.marks.size() ? got.marks[i] : "(none)")
          << "\" vs \"" << (i < ref.marks.size() ? ref.marks[i] : "(none)") << "\"";
    }
    return o.str();
}

std::vector<Plan> Plans() {
    std::vector<Plan> plans;
    for (int i = 0; i < 24; ++i) {
        Plan p;
        p.seed = 1000 + static_cast<std::uint64_t>(i);
        p.mode = 1 + i % 2;
        p.watchRedeal = i % 4 == 1;
        p.quitAfterTricks = i % 6 == 4 ? 3 + i % 5 : 0;
        p.fast = i % 3 == 2;
        plans.push_back(p);
    }
    return plans;
}

TEST(JournalResume, KilledGamesResumeToTheSameEnd) {
    const std::vector<Plan> plans = Plans();
    constexpr int kKillsPerPlan = 10;
    constexpr int kWorkers = 4;
    std::vector<std::pair<pid_t, int>> workers;
    for (int w = 0; w < kWorkers; ++w) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            FILE* report = fdopen(fds[1], "w");
            for (std::size_t p = static_cast<std::size_t>(w); p < plans.size(); p += kWorkers) {
                const Plan& plan = plans[p];
                Outcome ref;
                {
                    TempDir dir;
                    ref = PlayFresh(dir.path, plan);
                }
                const std::string label =
                    "seed " + std::to_string(plan.seed) + " mode " + std::to_string(plan.mode);
                if (!ref.problem.empty() || ref.steps < 4) {
                    std::fprintf(report, "FAIL %s: reference: %s\n", label.c_str(),
                                 ref.problem.c_str());
                    continue;
                }
                std::mt19937_64 pick(plan.seed);
                for (int k = 0; k < kKillsPerPlan; ++k) {
                    // One kill just after the deciding trick, one just after the outcome was
                    // stored (the table is gone); the others anywhere in the game.
                    int at =
                        1 + static_cast<int>(pick() % static_cast<std::uint64_t>(ref.steps - 1));
                    if (k == 0 && ref.resultStep >= 0) at = ref.resultStep + 1;
                    if (k == 1) at = ref.steps;
                    const bool tear = k % 3 == 2;
                    TempDir dir;
                    const pid_t child = fork();
                    if (child == 0) {
                        PlayFresh(dir.path, plan, at);
                        _exit(3);  // not killed: the game ended first
                    }
                    int status = 0;
                    waitpid(child, &status, 0);
                    if (!WIFSIGNALED(status)) {
                        std::fprintf(report, "FAIL %s kill at %d: the child was not killed\n",
                                     label.c_str(), at);
                        continue;
                    }
                    if (tear && fs::exists(OpenJournal(dir.path)))
                        TearLastLine(OpenJournal(dir.path));
                    const Outcome got = PlayResumed(dir.path, plan);
                    const std::string diff = Compare(ref, got);
                    if (diff.empty())
                        std::fprintf(report, got.resumed ? "OK resumed\n" : "OK\n");
                    else
                        std::fprintf(report, "FAIL %s kill at %d/%d%s:%s\n", label.c_str(), at,
                                     ref.steps, tear ? " torn" : "", diff.c_str());
                }
            }
            std::fclose(report);
            _exit(0);
        }
        close(fds[1]);
        workers.emplace_back(pid, fds[0]);
    }
    int ok = 0, resumed = 0;
    std::vector<std::string> failures;
    for (auto& [pid, fd] : workers) {
        FILE* in = fdopen(fd, "r");
        char line[2048];
        while (std::fgets(line, sizeof line, in)) {
            if (std::string(line) == "OK resumed\n") ++resumed;
            if (std::string(line).rfind("OK", 0) == 0)
                ++ok;
            else
                failures.push_back(line);
        }
        std::fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker died";
    }
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_GE(ok, 200);
    // Most kills fall mid-game; the others after the outcome was stored.
    EXPECT_GE(resumed, 150);
    std::printf("%d kills, %d of them resumed mid-game, ended the same\n", ok, resumed);
}

}  // namespace

namespace {

// A game killed at `at` in a forked copy, leaving its store and journal in dir.
bool KilledAt(const std::string& dir, const Plan& plan, int at) {
    const pid_t child = fork();
    if (child == 0) {
        PlayFresh(dir, plan, at);
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

std::vector<std::string> SealedLines(const std::string& path) {
    return engine::readSealedLog(path).lines;
}

void WriteSealed(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << engine::sealLine(l) << "\n";
}

struct Launch {
    std::string message;  // the main screen's message title, "" when none opened
    bool offered = false;
    int coins = 0, openGame = -1;
};

Launch LaunchOnce(const std::string& dir, const Plan& plan, bool tapResume = false) {
    Launch l;
    headless::HeadlessGame g;
    Configure(g, dir, plan);
    g.start();
    WaitExact(1.0);
    MainScreen* main = RunningMain();
    if (!main) return l;
    l.offered = main->ResumePanel->getScale() == 1.0f;
    if (l.offered && tapResume) {
        Tap(headless::HeadlessGame::screenCentre(main->ResumeButton));
        engine::Director::shared().advanceTicks(1);
        WaitExact(1.0);
        main = RunningMain();
    }
    if (main && main->MsgPanel->getScale() > 0) l.message = main->MsgTitle->getString();
    l.coins = SettingsStore::shared().getInt(key::TOTALCOINS);
    l.openGame = SettingsStore::shared().getInt(key::JOURNALGAME);
    return l;
}

TEST(JournalResume, AJournalThatCannotBeReplayedIsKeptAsideAndItsStakeGivenBack) {
    const Plan plan{1003, 1, false, 0, false};
    struct Case {
        const char* name;
        void (*damage)(const std::string& path);
        bool offered;  // the damage shows only when the replay runs
    };
    const Case cases[] = {
        {"another format version",
         [](const std::string& p) {
             auto lines = SealedLines(p);
             lines[0] = "veska-journal 9";
             WriteSealed(p, lines);
         },
         false},
        {"a line damaged before the last",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(40);
             f.put('~');
         },
         false},
        {"a replay that diverges",
         [](const std::string& p) {
             // Another deal than the random engine gives: the first mark cannot match.
             auto lines = SealedLines(p);
             for (auto& l : lines)
                 if (l.find(" deal ") != std::string::npos) {
                     l += "";
                     const auto cut = l.rfind(' ');
                     l = l.substr(0, cut) + (l.substr(cut) == " 1-1" ? " 2-2" : " 1-1");
                     break;
                 }
             WriteSealed(p, lines);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(KilledAt(dir.path, plan, 120));  // well after the stake was taken
        const journal::Header h = journal::ReadFile(OpenJournal(dir.path)).header;
        {
            SettingsStore store(StorePath(dir.path));
            ASSERT_EQ(store.getInt(key::TOTALCOINS), h.coins - static_cast<int>(h.stake));
        }
        c.damage(OpenJournal(dir.path));
        const Launch first = LaunchOnce(dir.path, plan, true);
        EXPECT_EQ(first.offered, c.offered);
        EXPECT_EQ(first.message, "Game Not Restored");
        EXPECT_EQ(first.coins, h.coins) << "the stake is given back";
        EXPECT_EQ(first.openGame, 0);
        EXPECT_TRUE(fs::exists(dir.path + "/journals/game-000001.unreplayable"));
        EXPECT_FALSE(fs::exists(OpenJournal(dir.path)));
        const Launch second = LaunchOnce(dir.path, plan);
        EXPECT_FALSE(second.offered);
        EXPECT_EQ(second.message, "") << "reported once";
        EXPECT_EQ(second.coins, h.coins);
    }
}

TEST(JournalResume, NewGameEndsTheGameAsTheQuitPopupDoesAndPaysADecidedOne) {
    const Plan plan{1006, 2, false, 0, true};
    Outcome ref;
    {
        TempDir dir;
        ref = PlayFresh(dir.path, plan);
    }
    ASSERT_TRUE(ref.problem.empty()) << ref.problem;
    ASSERT_GE(ref.resultStep, 0);
    struct Case {
        const char* name;
        int at;
        int coins, played;
        const char* end;
    };
    const Case cases[] = {
        {"mid-game: the stake stays taken", 120, -1, 0, "newgame"},
        {"after the deciding trick: settled", ref.resultStep + 1, ref.coins, 1, "settled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(KilledAt(dir.path, plan, c.at));
        const journal::Header h = journal::ReadFile(OpenJournal(dir.path)).header;
        const int coins = c.coins >= 0 ? c.coins : h.coins - static_cast<int>(h.stake);
        {
            headless::HeadlessGame g;
            Configure(g, dir.path, plan);
            g.start();
            WaitExact(1.0);
            MainScreen* main = RunningMain();
            ASSERT_TRUE(main);
            ASSERT_EQ(main->ResumePanel->getScale(), 1.0f);
            Tap(headless::HeadlessGame::screenCentre(main->NewGameButton));
            WaitExact(1.0);
            EXPECT_EQ(RunningMain(), main) << "no table";
            EXPECT_EQ(main->ResumePanel->getScale(), 0.0f);
            SettingsStore& s = SettingsStore::shared();
            EXPECT_EQ(s.getInt(key::TOTALCOINS), coins);
            EXPECT_EQ(s.getInt(key::GAMEPLAYED), c.played);
            EXPECT_EQ(s.getInt(key::JOURNALGAME), 0);
        }
        const journal::Contents closed =
            journal::ReadFile(dir.path + "/journals/game-000001.journal");
        ASSERT_TRUE(closed.ok) << closed.problem;
        ASSERT_TRUE(closed.Ended());
        EXPECT_EQ(closed.records.back().args[0], c.end);
        EXPECT_FALSE(LaunchOnce(dir.path, plan).offered);
    }
}

// A host whose files last only once it copies them (the browser's storage) is told of every
// write: after each step of a whole game, the copy it would have made when last told is the
// journal as it stands, so a kill at any moment finds the game where it was.
TEST(JournalResume, EveryWriteOfTheJournalIsToldToTheHost) {
    const Plan plan{1011, 1, false, 0, false};
    TempDir dir;
    PrepareStore(dir.path, plan);
    headless::HeadlessGame g;
    Configure(g, dir.path, plan);
    std::string copied;  // what the host's copy of the open journal holds
    int told = 0;
    auto read = [&dir] {
        std::ifstream in(OpenJournal(dir.path));
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    GameJournal::Shared().SetWrittenListener([&] {
        ++told;
        copied = read();
    });
    g.start();
    WaitExact(1.0);
    ASSERT_TRUE(OpenTable(g, plan.mode));
    int steps = 0, checked = 0;
    for (; RunningTable() && steps < 20000; ++steps) {
        Step(g, plan);
        if (fs::exists(OpenJournal(dir.path))) {
            ASSERT_EQ(copied, read()) << "step " << steps << ": a write the host was not told of";
            ++checked;
        }
    }
    GameJournal::Shared().SetWrittenListener(nullptr);
    EXPECT_FALSE(RunningTable());
    EXPECT_GT(checked, 100);
    EXPECT_GT(told, 20) << "every input and mark is a write";
    EXPECT_FALSE(fs::exists(OpenJournal(dir.path))) << "closed and filed away at the end";
}

// Every sprite of the running table as it shows, in the tree's order: where it stands, whether
// it shows and what picture it shows; with `turned`, its angle and scale too (not at rest: the
// hidden card spins on its own).
std::vector<std::string> TableSprites(bool turned = false) {
    std::vector<std::string> out;
    std::function<void(const engine::Node*, const std::string&)> walk =
        [&](const engine::Node* n, const std::string& path) {
            if (const auto* s = dynamic_cast<const engine::Sprite*>(n)) {
                char line[256];
                std::snprintf(line, sizeof line, "%s %s at %.2f,%.2f%s opacity %d", path.c_str(),
                              s->getFile().c_str(), s->getPosition().x, s->getPosition().y,
                              s->isVisible() ? "" : " hidden", s->getOpacity());
                out.emplace_back(line);
                if (turned) {
                    std::snprintf(line, sizeof line, " turned %.3f scale %.4f", s->getRotation(),
                                  s->getScale());
                    out.back() += line;
                }
            }
            int i = 0;
            for (const engine::Node* c : n->getChildren())
                walk(c, path + "/" + std::to_string(i++));
        };
    if (const PlayArea* t = RunningTable()) walk(t, "table");
    return out;
}

// Frames as a browser under load cuts them: mostly short, now and then long, never even.
double UnevenFrame(std::mt19937_64& frames) {
    static const double lengths[] = {0.25, 0.25, 0.25, 0.25, 0.2, 1.0 / 60, 0.125, 0.05, 0.1875};
    return lengths[frames() % std::size(lengths)];
}

// The table's time (what the journal's records are stamped with), known once it made its first
// mark: the director's time less the stamp of any mark.
struct TableClock {
    TableClock() {
        GameJournal::Shared().SetMarkListener([this](const journal::Record& r) {
            start = engine::Director::shared().now() - r.t;
            known = true;
        });
    }
    ~TableClock() { GameJournal::Shared().SetMarkListener(nullptr); }
    engine::Ticks Now() const { return engine::Director::shared().now() - start; }
    engine::Ticks start = 0;
    bool known = false;
};

// Plays in uneven frames until the player's turn number `turn` has come and the table has stood
// still for two seconds, or (with `frame` > 0) until that frame of the table; then writes what
// the table shows to `shown` and dies there. With a frame, the first line is the table's time.
void KilledAtTurn(const std::string& dir, const Plan& plan, int turn, const std::string& shown,
                  int frame = 0) {
    PrepareStore(dir, plan);
    headless::HeadlessGame g;
    Configure(g, dir, plan);
    g.start();
    WaitExact(1.0);
    TableClock clock;
    if (!OpenTable(g, plan.mode)) _exit(4);
    std::mt19937_64 frames(plan.seed * 31 + static_cast<std::uint64_t>(turn));
    int turns = 0;
    bool waiting = false;  // the player's turn seen in the last frame
    for (int f = 0; RunningTable() && f < 200000; ++f) {
        PlayArea* t = RunningTable();
        if (frame > 0 && f >= frame && clock.known) {
            std::ofstream out(shown);
            out << clock.Now() << "\n";
            for (const std::string& line : TableSprites(true)) out << line << "\n";
            out.close();
            raise(SIGKILL);
        }
        const bool turnNow = t->WaitingFor() == PlayArea::Waiting::CardTap;
        if (turnNow && !waiting && ++turns == turn && frame == 0) {
            g.wait(2.0, UnevenFrame(frames));
            std::ofstream out(shown);
            for (const std::string& line : TableSprites()) out << line << "\n";
            out.close();
            raise(SIGKILL);
        }
        waiting = turnNow;
        Act(g, plan);
        // Now and then a tap on any card of the hand, whoever's turn it is.
        if (frames() % 9 == 0) {
            const engine::Sprite* card = t->cardSprite(1 + static_cast<int>(frames() % 13));
            if (card && card->getPosition().x < 10000)
                Tap(headless::HeadlessGame::screenCentre(card));
        }
        g.wait(UnevenFrame(frames), 1.0);
    }
    _exit(3);  // the game ended before that turn
}

// Both modes, both speeds, the redeal video watched in one.
const Plan kTablePlans[] = {{1000, 1, false, 0, false}, {1001, 2, false, 0, false},
                            {1002, 1, false, 0, true},  {1005, 2, true, 0, true},
                            {1009, 1, true, 0, false},  {1014, 2, false, 0, true}};

// Runs the killed child; false when the game ended before the moment came.
bool RunKilled(const std::string& dir, const Plan& plan, int turn, int frame,
               std::vector<std::string>& shown) {
    const std::string file = dir + "/shown.txt";
    const pid_t child = fork();
    if (child == 0) KilledAtTurn(dir, plan, turn, file, frame);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return false;
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child did not get that far";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) shown.push_back(line);
    return WIFSIGNALED(status);
}

// The next launch taps Resume; the replay takes the first frame after the tap. False when no
// Resume is offered.
bool Resumed(headless::HeadlessGame& g, const std::string& dir, const Plan& plan,
             std::mt19937_64& frames) {
    Configure(g, dir, plan);
    g.start();
    WaitExact(1.0);
    MainScreen* main = RunningMain();
    if (!main || main->ResumePanel->getScale() != 1.0f) return false;
    Tap(headless::HeadlessGame::screenCentre(main->ResumeButton));
    g.wait(UnevenFrame(frames), 1.0);
    return true;
}

// A table killed at the player's turn, resumed on the next launch, stands exactly as it stood:
// every card where it was, showing or not as it was, with the same face.
TEST(JournalResume, AResumedTableStandsAsTheKilledOneStood) {
    int compared = 0;
    for (const Plan& plan : kTablePlans) {
        for (int turn = 1; turn <= 13; ++turn) {
            SCOPED_TRACE("seed " + std::to_string(plan.seed) + " turn " + std::to_string(turn));
            TempDir dir;
            std::vector<std::string> before;
            if (!RunKilled(dir.path, plan, turn, 0, before)) break;  // no such turn
            ASSERT_FALSE(before.empty());
            headless::HeadlessGame g;
            std::mt19937_64 frames(plan.seed + 5);
            ASSERT_TRUE(Resumed(g, dir.path, plan, frames)) << "no Resume offered";
            for (int s = 0; s < 1000 && RunningTable() &&
                            RunningTable()->WaitingFor() != PlayArea::Waiting::CardTap;
                 ++s)
                g.wait(UnevenFrame(frames), 1.0);
            ASSERT_TRUE(RunningTable()) << GameJournal::Shared().ReplayProblem();
            g.wait(2.0, UnevenFrame(frames));
            const std::vector<std::string> after = TableSprites();
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ(after[i], before[i]) << "resumed vs killed";
            ++compared;
        }
    }
    EXPECT_GE(compared, 40);
}

// The same at any moment, a card in mid-flight too: killed after some frame, resumed, and moved
// on from event to event to the moment of the kill, the table shows every sprite exactly as the
// killed one showed it, at the same angle and scale.
TEST(JournalResume, AResumedTableReachesTheKilledOneAtItsMoment) {
    int compared = 0;
    for (const Plan& plan : kTablePlans) {
        std::mt19937_64 pick(plan.seed);
        for (int k = 0; k < 12; ++k) {
            const int frame = 1 + static_cast<int>(pick() % 300);
            SCOPED_TRACE("seed " + std::to_string(plan.seed) + " frame " + std::to_string(frame));
            TempDir dir;
            std::vector<std::string> before;
            if (!RunKilled(dir.path, plan, 0, frame, before)) continue;  // the game was over
            ASSERT_GE(before.size(), 2u);
            const engine::Ticks at = std::stoll(before.front());
            before.erase(before.begin());
            headless::HeadlessGame g;
            TableClock clock;
            std::mt19937_64 frames(plan.seed + 5);
            if (!Resumed(g, dir.path, plan, frames)) continue;  // the outcome was stored
            engine::Director& d = engine::Director::shared();
            for (int s = 0; s < 100000 && RunningTable() && clock.Now() < at; ++s)
                d.advanceTicks(
                    std::clamp<engine::Ticks>(d.ticksUntilNextEvent(), 1, at - clock.Now()));
            ASSERT_TRUE(RunningTable()) << GameJournal::Shared().ReplayProblem();
            ASSERT_EQ(clock.Now(), at);
            const std::vector<std::string> after = TableSprites(true);
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ(after[i], before[i]) << "resumed vs killed";
            ++compared;
        }
    }
    EXPECT_GE(compared, 40);
}

TEST(JournalReplay, EveryKindOfGameReplaysTheSame) {
    std::map<std::string, int> seen;
    for (const Plan& plan : Plans()) {
        TempDir dir;
        const Outcome ref = PlayFresh(dir.path, plan);
        ASSERT_TRUE(ref.problem.empty()) << ref.problem;
        std::ostringstream out, err;
        ASSERT_EQ(headless::RunReplay(dir.path + "/journals/game-000001.journal", out, err), 0)
            << err.str() << out.str();
        const std::string text = out.str();
        EXPECT_NE(text.find("\"replay\": \"same\""), std::string::npos) << text;
        seen[plan.mode == 1 ? "hidden" : "cut"] +=
            text.find("\"trump\": \"hidden\"") != std::string::npos || plan.mode == 2;
        for (const char* kind :
             {"\"trump\": \"opened\"", "\"trump\": \"fused\"", "\"trump\": \"declared\"",
              "\"redeal\": true", "\"end\": \"quit\"", "\"end\": \"settled\"", "\"result\": "})
            if (text.find(kind) != std::string::npos) ++seen[kind];
        // One line per trick played, each with the four cards and the running counts.
        std::size_t tricks = 0;
        for (std::size_t at = 0; (at = text.find("\"trick\": ", at)) != std::string::npos; ++at)
            ++tricks;
        std::size_t marked = 0;
        for (const std::string& m : ref.marks) marked += m.find(" trick ") != std::string::npos;
        EXPECT_EQ(tricks, marked);
    }
    for (const char* kind : {"hidden", "cut", "\"trump\": \"opened\"", "\"trump\": \"fused\"",
                             "\"trump\": \"declared\"", "\"redeal\": true", "\"end\": \"quit\"",
                             "\"end\": \"settled\"", "\"result\": "})
        EXPECT_GT(seen[kind], 0) << "no game of the kind " << kind;
}

}  // namespace
