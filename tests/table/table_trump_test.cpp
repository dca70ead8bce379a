// The human and the trump: the open-or-fuse choice when void in the suit led in hidden-trump
// mode, and the declaring tap in cut mode.

#include <map>
#include <string>

#include "engine/core/renderer.h"
#include "engine/core/texture.h"
#include "game/rules/rules_cards.h"
#include "tests/table/table_fixture.h"

namespace {

using W = PlayArea::Waiting;

// Plays with the bot until the table waits for `what`; false if the game ends first.
bool PlayUntil(TableTest& f, PlayArea* t, W what, const std::function<bool()>& step,
               const std::function<void(double)>& wait) {
    for (double time = 0; time < 600; time += 1.0 / 60) {
        if (engine::Director::shared().sceneStack().size() > 1) return false;
        const W w = t->WaitingFor();
        if (w == what) return true;
        if (w != W::Nothing) step();
        wait(1.0 / 60);
    }
    (void)f;
    return false;
}

TEST_F(TableTest, OpenRevealsTheTrumpAndFuseKeepsItHidden) {
    for (bool openIt : {true, false}) {
        SCOPED_TRACE(openIt ? "open" : "fuse");
        bool found = false;
        for (std::uint64_t seed = 1; seed <= 40 && !found; ++seed) {
            open(1, 3, seed);  // seat 3 hides; the human never holds the hidden card
            found = PlayUntil(
                *this, table, W::OpenOrFuse, [&] { return botStep(); }, [&](double s) { wait(s); });
        }
        ASSERT_TRUE(found) << "no game brought the open-or-fuse popup";
        EXPECT_EQ(rules::SignCardAvailChk(GameState(table->State()).view(),
                                          table->State().CurrentSign, 1),
                  0);
        EXPECT_TRUE(table->isCardLock());
        EXPECT_EQ(table->openFuseTitle()->getString(), "No Card!");
        const int inHand = table->myCardCount();

        game.tap(openIt ? table->OpenButtonPoint() : table->FuseButtonPoint());
        wait(0.3);
        EXPECT_FLOAT_EQ(table->openFusePanel()->getScale(), 0.0f);
        if (openIt) {
            EXPECT_TRUE(table->isCardLock()) << "locked while the card is opened";
            wait(1.3);
            EXPECT_FALSE(table->isCardLock());
            ASSERT_TRUE(waitUntil([&] { return table->sjPanel()->isVisible(); }, 2));
            const int trump = table->State().trumpSign();
            EXPECT_EQ(table->sjIcon()->getFile(),
                      "PA_SJ_SignIcon_" + std::to_string(trump) + ".png");
            EXPECT_EQ(table->State().PlayerCard[3][table->State().SJCardNo].Status, 0)
                << "back in seat 3's hand";
            for (int i = 1; i <= 13; ++i) {
                const CardInfo& c = table->State().PlayerCard[1][i];
                if (c.Status != 0) continue;
                EXPECT_EQ(table->greenFrame(i)->isVisible(), c.Sign == trump) << i;
            }
        } else {
            EXPECT_FALSE(table->isCardLock());
            wait(3);
            EXPECT_FALSE(table->sjPanel()->isVisible());
            EXPECT_EQ(table->State().PlayerCard[3][table->State().SJCardNo].Status, 1)
                << "still hidden";
        }
        // Void in the suit led: every card in hand may be played.
        ASSERT_EQ(table->WaitingFor(), W::CardTap);
        EXPECT_EQ(static_cast<int>(table->LegalCardTaps().size()), inHand);
    }
}

TEST_F(TableTest, DeclaringTapInCutModePlaysTheCardAsARevealedTrump) {
    bool found = false;
    for (std::uint64_t seed = 1; seed <= 40 && !found; ++seed) {
        open(2, 2, seed);
        found = PlayUntil(
            *this, table, W::DeclareTap, [&] { return botStep(); }, [&](double s) { wait(s); });
    }
    ASSERT_TRUE(found) << "no game brought a declaration by the human";
    EXPECT_FALSE(table->sjPanel()->isVisible());
    const auto taps = table->LegalCardTaps();
    ASSERT_EQ(static_cast<int>(taps.size()), table->myCardCount()) << "any card declares";
    const auto [position, point] = taps.back();
    const CardInfo card = table->State().PlayerCard[1][position];
    const bool lastInTrick = table->State().TurnCount == 4;
    game.tap(point);
    EXPECT_EQ(table->State().SJPlayerNo, 1);
    EXPECT_EQ(table->State().SJCardNo, position);
    EXPECT_EQ(table->State().PlayerCard[1][position].Status, 1);
    EXPECT_EQ(table->playedCard(1)->getTag(), card.Number);
    wait(0.02);  // the card is placed and marked as it starts to fly
    EXPECT_EQ(table->playedCardFrame(1)->getFile(), "CIWhiteB.png");
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = table->State().PlayerCard[1][i];
        if (c.Status != 0) continue;
        EXPECT_EQ(table->greenFrame(i)->isVisible(), c.Sign == card.Sign) << i;
    }
    // The icon flies to the panel after the card lands; then the trick goes on with the card
    // counted as a revealed trump.
    wait(0.5 + 2.0 + 0.03);
    EXPECT_TRUE(table->sjPanel()->isVisible());
    EXPECT_EQ(table->sjIcon()->getFile(), "PA_SJ_SignIcon_" + std::to_string(card.Sign) + ".png");
    if (!lastInTrick) {
        EXPECT_EQ(table->State().TrumpThrownSign[1], card.Sign);
        EXPECT_TRUE(table->State().IsTrumpThrown);
    }
}

// A renderer that decodes ahead, noting when each picture file was first asked for ahead and
// first drawn (game time, seconds).
struct AheadLog : engine::Renderer {
    std::map<std::string, double> asked, drawn;
    static double now() { return engine::toSeconds(engine::Director::shared().now()); }
    bool preparesAhead() const override { return true; }
    void preparePicture(const engine::Texture& t) override { asked.emplace(t.name(), now()); }
    void render(const engine::RenderQueue& q, engine::Size) override {
        for (const engine::DrawCommand& c : q.commands)
            if (c.texture) drawn.emplace(c.texture->name(), now());
    }
    engine::FrameStats lastFrame() const override { return {}; }
};

// The trump's panel, the green frames and the gold frame of a trump card show first in the
// frame the trump is known in, or soon after: they are asked for ahead by then, the panel well
// before (it shows once the icon has flown to it).
TEST_F(TableTest, ThePicturesTheTrumpBringsAreAskedForBeforeTheyShow) {
    struct Case {
        const char* name;
        int mode, leader;
        std::uint64_t seed;
    };
    const Case cases[] = {
        {"hidden trump, a computer hides", 1, 3, 3},
        {"hidden trump, the human hides", 1, 1, 4},
        {"cut mode", 2, 0, 6},
        {"cut mode, the human leads", 2, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.mode, c.leader, c.seed);
        AheadLog log;
        engine::Director::shared().setRenderer(&log);
        for (double t = 0; t < 600 && engine::Director::shared().sceneStack().size() == 1;
             t += 1.0 / 60) {
            if (table->WaitingFor() != W::Nothing) botStep();
            wait(1.0 / 60);
            engine::Director::shared().drawFrame();
        }
        engine::Director::shared().setRenderer(nullptr);
        ASSERT_TRUE(log.drawn.count("PA_SJPanel.png")) << "the trump was never known";
        for (const char* file : {"PA_SJPanel.png", "GreenF.png", "CIWhiteB.png"}) {
            if (!log.drawn.count(file)) continue;  // no trump card in the human's hand
            ASSERT_TRUE(log.asked.count(file)) << file;
            EXPECT_LE(log.asked[file], log.drawn[file]) << file;
        }
        EXPECT_GE(log.drawn["PA_SJPanel.png"] - log.asked["PA_SJPanel.png"], 1.0);
    }
}

}  // namespace
