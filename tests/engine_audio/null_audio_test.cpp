/*
 * Checks that the recording audio object logs play requests and counts pauses, resumes and stops,
 * and that engine::audio() reaches it whenever no host object is installed.
 */
#include "engine/audio/null_audio.h"

#include <gtest/gtest.h>

namespace {

using engine::NullAudio;
using engine::PlayRecord;

TEST(NullAudio, RecordsEveryRequestWithItsId) {
    NullAudio a;
    int first = a.play("sounds/deal.mp3");
    int second = a.play("music/theme.mp3", true, 0.25f);
    EXPECT_NE(first, second);
    a.pauseAll();
    a.pauseAll();
    a.resumeAll();
    a.stopAll();
    // The first play passed only a path, so its record shows the defaults: false and 1.0f.
    EXPECT_EQ(a.plays(), (std::vector<PlayRecord>{{"sounds/deal.mp3", false, 1.0f, first},
                                                  {"music/theme.mp3", true, 0.25f, second}}));
    EXPECT_EQ(a.pauseCount(), 2);
    EXPECT_EQ(a.resumeCount(), 1);
    EXPECT_EQ(a.stopCount(), 1);

    a.clear();
    EXPECT_TRUE(a.plays().empty());
    EXPECT_EQ(a.pauseCount() + a.resumeCount() + a.stopCount(), 0);
    int third = a.play("sounds/deal.mp3");
    EXPECT_NE(third, first);  // ids stay unique after a clear
    EXPECT_NE(third, second);
}

TEST(AudioEngine, FallsBackToTheRecorderWhenNoHostInstalledOne) {
    EXPECT_EQ(&engine::audio(), &NullAudio::fallback());

    NullAudio host;
    engine::setAudio(&host);
    engine::audio().play("sounds/win.mp3");
    EXPECT_EQ(host.plays().size(), 1u);
    EXPECT_TRUE(NullAudio::fallback().plays().empty());

    // host is a local, so it must be uninstalled before it goes out of scope, or later tests would
    // play through a dangling pointer.
    engine::setAudio(nullptr);
    EXPECT_EQ(&engine::audio(), &NullAudio::fallback());
}

}  // namespace
