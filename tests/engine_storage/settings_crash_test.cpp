// A writer process is killed at random moments while it saves the store over and over; after
// every kill the store must load intact, as the old or the new state, never torn or empty.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "engine/storage/settings_store.h"
#include "tests/engine_io/temp_dir.h"

namespace {

using engine::SettingsStore;
namespace fs = std::filesystem;

// Every key of one generation is derived from its number, so a store mixing two
// generations, or holding a partial one, is recognised.
void fillGeneration(SettingsStore& s, int gen) {
    s.setInt("generation", gen);
    s.setBool("odd", gen % 2 == 1);
    s.setDouble("half", gen * 0.5);
    std::string payload;
    for (int i = 0; payload.size() < 48 * 1024; ++i) {
        payload += "gen " + std::to_string(gen) + " ♠ card " + std::to_string(i) + "\n";
    }
    s.setString("payload", payload);
    for (int i = 0; i < 40; ++i) s.setInt("slot" + std::to_string(i), gen * 100 + i);
}

::testing::AssertionResult isWholeGeneration(const SettingsStore& s, int gen) {
    SettingsStore expected;
    fillGeneration(expected, gen);
    if (s.entries() != expected.entries()) {
        return ::testing::AssertionFailure()
               << "store holds " << s.entries().size() << " entries, not generation " << gen;
    }
    return ::testing::AssertionSuccess();
}

// The child: saves generation after generation until it is killed. It tells the parent once
// it has loaded the store, so kills land in the saving, not in the start-up.
[[noreturn]] void writerChild(const std::string& path, int readyFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    SettingsStore s(path);
    int gen = s.getInt("generation");
    char ready = 'r';
    if (write(readyFd, &ready, 1) != 1) _exit(3);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        fillGeneration(s, ++gen);
        if (!s.flush()) _exit(2);
    }
    _exit(0);
}

TEST(SettingsCrash, KilledWriterLeavesTheOldOrTheNewStore) {
    testing_support::TempDir dir;
    const std::string path = dir.file("store");
    {
        SettingsStore s(path);
        fillGeneration(s, 0);
        ASSERT_TRUE(s.flush());
    }
    // How long one save takes here, so the kills spread over a few saves whatever the disk.
    auto t0 = std::chrono::steady_clock::now();
    {
        SettingsStore s(path);
        fillGeneration(s, 0);
        s.setInt("generation", 0);
        s.setString("probe", "x");
        s.flush();
        s.remove("probe");
        s.flush();
    }
    auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
            .count() /
        2;
    std::uniform_int_distribution<long> delay(0, std::clamp<long>(saveMicros * 4, 200, 20000));
    std::mt19937 rng(12345);

    int lastGen = 0, midSave = 0, advanced = 0;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            writerChild(path, pipeFds[1]);
        }
        close(pipeFds[1]);
        char ready = 0;
        ASSERT_EQ(read(pipeFds[0], &ready, 1), 1) << "writer did not start";
        close(pipeFds[0]);

        long micros = delay(rng);
        timespec ts{micros / 1000000, (micros % 1000000) * 1000};
        nanosleep(&ts, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

        midSave += fs::exists(path + ".tmp") || fs::exists(path + ".bak.tmp");
        SettingsStore reloaded(path);
        ASSERT_EQ(reloaded.lastProblem(), "") << "round " << round;
        int gen = reloaded.getInt("generation", -1);
        ASSERT_GE(gen, lastGen) << "round " << round << ": the store went back in time";
        ASSERT_TRUE(isWholeGeneration(reloaded, gen)) << "round " << round;
        advanced += gen > lastGen;
        lastGen = gen;
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
            << entry.path();
    }
    // Not asserted (timing-dependent), but shows the kills did land inside saves.
    std::printf(
        "%d rounds: %d killed in the middle of a save, %d advanced the store, "
        "last generation %d, one save about %ld us\n",
        rounds, midSave, advanced, lastGen, static_cast<long>(saveMicros));
}

}  // namespace
