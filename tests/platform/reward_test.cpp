// A granted video pays the screen that asked for it, once; grants nobody asked for are dropped.

#include "game/platform/reward.h"
#include "game/app/globals.h"
#include "host_fixture.h"

namespace {

class Reward : public HostFixture {
  protected:
    void SetUp() override {
        HostFixture::SetUp();
        ISREWARDSHOWN = false;
        host.add("org/veskaband/host/ADActivity", "ISREWARDGRANT", "()Z",
                 [this](std::span<const engine::bridge::Arg>) { return grant; });
    }
    void TearDown() override {
        ISREWARDSHOWN = false;
        HostFixture::TearDown();
    }

    bool grant = false;  // what the host answers this frame
};

// One screen's frames: what it asks and what the host reports, and what must happen.
struct Frame {
    bool tap;       // the player asks for a video before this frame
    bool grant;     // the host reports a grant this frame
    bool pays;      // the screen pays this frame
    int requested;  // the screen's flag after the frame
};

struct Scenario {
    const char* name;
    std::vector<Frame> frames;
};

TEST_F(Reward, PaysOnceAndOnlyWhenAsked) {
    const Scenario scenarios[] = {
        {"one grant pays once", {{true, false, false, 1}, {false, true, true, 0}}},
        {"grant in two consecutive frames",
         {{true, false, false, 1}, {false, true, true, 0}, {false, true, false, 0}}},
        {"grant while nothing was asked is dropped",
         {{false, true, false, 0}, {true, false, false, 1}, {false, false, false, 1}}},
        {"video closed early, a later video pays once",
         {{true, false, false, 1},
          {false, false, false, 1},
          {true, false, false, 1},
          {false, true, true, 0},
          {false, false, false, 0}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        int requested = 0;  // a screen just built has asked for nothing
        ISREWARDSHOWN = false;
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Frame& f = s.frames[i];
            if (f.tap) requested = 1;
            grant = f.grant;
            EXPECT_EQ(CollectReward(requested), f.pays);
            EXPECT_EQ(requested, f.requested);
            EXPECT_FALSE(ISREWARDSHOWN);  // handled by the screen on top within its frame
        }
    }
}

TEST_F(Reward, GrantReportedBeforeTheUpdateIsHandledToo) {
    // Another part of the frame may already have taken the host's one-time grant.
    ISREWARDSHOWN = true;
    int requested = 1;
    EXPECT_TRUE(CollectReward(requested));
    EXPECT_EQ(requested, 0);
    EXPECT_FALSE(ISREWARDSHOWN);
}

TEST_F(Reward, NoGrantQueryMeansNothingIsPaid) {
    engine::bridge::HostRegistry empty;
    engine::bridge::setBackend(&empty);
    int requested = 1;
    EXPECT_FALSE(CollectReward(requested));
    EXPECT_EQ(requested, 1);
}

}  // namespace
