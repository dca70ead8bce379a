#pragma once
// The journal of the game on the table, and what stands on it: resuming a game cut short and
// watching a recorded game again.
//
// Recording. From the moment the table is built until its outcome is stored, every input that
// reaches the game is appended to "journals/open.journal" in the data folder and synced before
// the game acts on it: touches and keys (through the director's input observer), background and
// foreground, a granted rewarded video and each changed host answer as the table reads them.
// The table adds marks of what it did (the deal, the stake, the trump, each trick, the result).
// The outcome stored (the result popup's settlement, the quit, New game) closes the journal: it
// is renamed "game-NNNNNN.journal" and the last 20 closed journals are kept.
//
// The settings store says which game is open (JOURNALGAME) and what its stake took from the
// balance (JOURNALSTAKE), written in the same flush as the balance itself, so after a kill at
// any moment the store alone tells whether the stake was taken and whether the game was settled.
//
// Replaying. The table is built again from the header (random engine, stake, layout, host
// answers) and every input is fed back at its exact moment, stepping time from event to event;
// each mark the game makes must match the journal's, at the same moment, or the replay has
// diverged. A resume replays invisibly at full speed and then records on; a watch (the desktop's
// --replay, the driver's and the simulator's replay) plays a journal on a store seeded from it.
// A journal that cannot be replayed is kept aside as "game-NNNNNN.unreplayable", reported once,
// and its stake is given back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/context.h"
#include "engine/core/ticks.h"
#include "engine/io/sealed_log.h"
#include "game/app/journal.h"

class GameJournal : public engine::ContextLocal {
  public:
    // The journal of the current engine context's game.
    static GameJournal& Shared();
    GameJournal() = default;

    // --- Where --------------------------------------------------------------------------------
    // The folder journals are kept in; "" keeps none. Start-up uses "<data folder>/journals"
    // unless a host chose before.
    void SetFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    // Syncing each line can be turned off where power loss does not matter (simulations).
    void SetSync(bool sync) { sync_ = sync; }
    static constexpr int kKeptJournals = 20;

    // --- Start-up -----------------------------------------------------------------------------
    // Installs the input observer and looks at the open journal, if any: an outcome already
    // stored closes it, a damaged one is kept aside (stake given back), else it is offered.
    void Launch();
    bool ResumeOffered() const { return offered_.ok; }
    // A one-time message for the main screen about a journal kept aside; "" when none.
    std::string TakeNotice();
    // Resume: the replay runs at the start of the next frame, then the table shows.
    void Resume();
    // New game: the offered game ends as the quit popup ends one (the stake stays taken); a game
    // already decided is settled as its result popup would have.
    void NewGame();

    // --- Watching -----------------------------------------------------------------------------
    // Plays a journal on the table: the store takes its balance, stake and player; on screen in
    // step with the host's frames, or (fullSpeed) at once. False with *error when it cannot.
    bool Watch(const std::string& path, bool fullSpeed, std::string* error);
    // A watch runs until its records are used up (or it diverged).
    bool Watching() const { return mode_ == Mode::Watch && !replayDone_; }
    // How the last replay ended: "" when it reached the journal's end, else why not.
    const std::string& ReplayProblem() const { return replayProblem_; }
    double LastReplaySeconds() const { return replaySeconds_; }

    // --- Called by the game -------------------------------------------------------------------
    // The table that opens next comes in with this fade (below 0: none).
    void SetTableEntrance(float fadeSeconds) { nextEntrance_ = fadeSeconds; }
    // The table is being built, before its first random number.
    void TableOpening();
    // What the game did; kind and words as in journal.h.
    void Mark(const std::string& kind, std::vector<std::string> words = {});
    // The stake left the balance: recorded in the store (the caller flushes) and marked.
    void StakeTaken(int stake, int coinsAfter);
    // The outcome is in the store, with ClearOpenGame: one flush stores all of it, and only
    // once that is on disk is the journal closed and filed away. Both run on the store's save
    // thread (SettingsStore::flushInBackground), so the frame that shows the outcome does not
    // wait for the disk; the next table, a replay and the store's end wait for them. A host
    // that hears of every write has both done here, on its own thread.
    void StoreOutcome(const char* how);
    // Clears the store's record of an open game; part of the flush that stores the outcome.
    static void ClearOpenGame();
    void Background();
    void Foreground();
    // The rewarded-video grant as the table reads it: the host's answer while recording, the
    // journal's while replaying.
    bool RewardGranted();
    // The host's connectivity and video answers as the table polls them.
    void Poll(bool& online, bool& video);
    // An invisible replay: no sounds, no calls that make the host show something.
    bool Quiet() const;
    // Any replay still feeding its records: the host is not asked to show a video.
    bool HostSilenced() const { return Replaying() && !replayDone_; }
    bool Replaying() const { return mode_ != Mode::Off && mode_ != Mode::Record; }
    bool Recording() const { return mode_ == Mode::Record; }

    // A host whose files last only once it copies them (the browser's storage) hears of every
    // write to the journals folder: each line appended, a journal created, closed or kept aside.
    void SetWrittenListener(std::function<void()> listener) {
        writtenListener_ = std::move(listener);
    }

    // Tools see every mark the game makes, with its moment, as it makes it.
    void SetMarkListener(std::function<void(const journal::Record&)> listener) {
        markListener_ = std::move(listener);
    }

  private:
    enum class Mode { Off, Record, Resume, Watch };
    std::string OpenPath() const;
    std::string ClosedPath(int game, const char* suffix) const;
    bool ObserveInput(int kind, float x, float y, int key);
    void Append(const journal::Record& r);
    void Written() const {
        if (writtenListener_) writtenListener_();
    }
    // Closes the open journal with an end record at `at` (how null: it has one already) and files
    // it away; at < 0 means now. After any save of the store still under way.
    void CloseOpenFile(const char* how, int game, engine::Ticks at = -1);
    // The game's outcome is stored (or about to be): recording ends. What files the journal
    // away, or nothing when no journal is being recorded.
    std::function<bool()> EndRecording(const char* how);
    void KeepAside(int game, const std::string& why, bool tell = true);
    bool BeginReplay(const journal::Contents& c, Mode mode, float fade);
    bool StepTo(engine::Ticks t);
    void ApplyInput(const journal::Record& r);
    // One more record of the replay; false when the replay cannot go on.
    bool ReplayNext();
    bool WatchFrame(double dt);
    void EndReplay();
    void FailResume();
    void Diverge(const std::string& why);
    engine::Ticks Now() const;

    std::string folder_;
    bool folderChosen_ = false;
    bool sync_ = true;
    bool installed_ = false;
    Mode mode_ = Mode::Off;
    float nextEntrance_ = -1;

    // Recording.
    std::unique_ptr<engine::SealedLogWriter> writer_ = std::make_unique<engine::SealedLogWriter>();
    std::function<void()> writtenListener_;
    int game_ = 0;
    engine::Ticks t0_ = 0;
    bool lastOnline_ = true, lastVideo_ = false;

    // Offered at start-up.
    journal::Contents offered_;
    std::string notice_;

    // Replaying.
    journal::Contents replay_;
    std::size_t cursor_ = 0;
    bool injecting_ = false;
    bool pendingGrant_ = false;
    bool replayOnline_ = true, replayVideo_ = false;
    bool replayDone_ = true;
    bool watchFullSpeed_ = false;
    double watchSeconds_ = 0;
    engine::Ticks watchTicks_ = 0;
    std::string replayProblem_;
    std::string endedDuring_;
    std::vector<journal::Record> overflow_;
    double replaySeconds_ = 0;
    bool launchIPhone5_ = false, launchIPhone10_ = false;
    bool screenOverridden_ = false;

    std::function<void(const journal::Record&)> markListener_;
};
