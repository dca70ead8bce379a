// Playing: the card a tap plays, the playable and trump marks, and whole games in both trump
// modes played through taps to the push of the result.

#include <random>
#include <string>
#include <vector>

#include "engine/core/ticks.h"
#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"
#include "game/rules/rules_cards.h"
#include "game/rules/trick_rules.h"
#include "tests/table/table_fixture.h"

namespace {

using engine::Vec2;
using W = PlayArea::Waiting;

// The hand position of the card in fan slot j (1 = leftmost).
int cardAtSlot(PlayArea* t, int j) {
    const float x = t->cardPos(j).x;
    for (int i = 1; i <= 13; ++i)
        if (t->cardSprite(i)->getOpacity() == 255 && t->cardSprite(i)->getPositionX() == x)
            return i;
    return 0;
}

TEST_F(TableTest, TapOnTheVisiblePartOfACardPlaysThatCard) {
    // Cards are 180 wide and the fan steps 125: every card but the last shows its left 125.
    struct Case {
        int slot;
        float dx;  // from the card's middle
        int played;
    };
    const Case cases[] = {
        {1, -85, 1},   {1, 30, 1},    // the leftmost card's visible strip, both ends
        {7, -85, 7},   {7, 30, 7},    // a middle card
        {6, 60, 7},                   // a card's covered part belongs to its right neighbour
        {13, -85, 13}, {13, 85, 13},  // the last card is visible whole
    };
    for (const Case& c : cases) {
        open(2, 1);  // the human leads: every card may be played
        cancelOffer();
        ASSERT_TRUE(waitFor(W::CardTap));
        const int expect = cardAtSlot(table, c.played);
        ASSERT_NE(expect, 0);
        const Vec2 at = table->cardPos(c.slot) + Vec2{c.dx, 0};
        game.tap(at);
        EXPECT_EQ(table->cardSprite(expect)->getOpacity(), 254)
            << "slot " << c.slot << " dx " << c.dx;
        EXPECT_EQ(table->playedCard(1)->getFile(),
                  "PA_Card_" + std::to_string(table->State().PlayerCard[1][expect].Sign) + "_" +
                      std::to_string(table->State().PlayerCard[1][expect].Number) + ".png");
        EXPECT_EQ(table->myCardCount(), 12);
    }
}

TEST_F(TableTest, TapOnACardOfAnotherSuitWhileHoldingTheSuitLedDoesNothing) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        open(2, 4, seed);
        cancelOffer();
        ASSERT_TRUE(waitUntil([&] {
            return table->WaitingFor() == W::CardTap || table->WaitingFor() == W::DeclareTap;
        }));
        if (table->WaitingFor() != W::CardTap ||
            !rules::SignCardAvailChk(GameState(table->State()).view(), table->State().CurrentSign,
                                     1))
            continue;
        for (int i = 1; i <= 13; ++i) {
            if (table->State().PlayerCard[1][i].Sign == table->State().CurrentSign) continue;
            game.tap(table->CardTapPoint(i));
            EXPECT_EQ(table->cardSprite(i)->getOpacity(), 255) << "seed " << seed;
            EXPECT_EQ(table->myCardCount(), 13);
            EXPECT_EQ(table->WaitingFor(), W::CardTap);
            return;
        }
    }
    FAIL() << "no seed gave the human cards of two suits with the suit led in hand";
}

// At the human's turn the black frames mark exactly the cards that may not be played now and
// the green frames exactly the trump cards once the trump is revealed.
void ExpectFrames(PlayArea* t) {
    const bool revealed = t->sjPanel()->isVisible();
    const int trump = t->State().trumpSign();
    const bool follows =
        t->State().TurnCount > 1 &&
        rules::SignCardAvailChk(GameState(t->State()).view(), t->State().CurrentSign, 1);
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = t->State().PlayerCard[1][i];
        if (c.Status != 0) continue;
        EXPECT_EQ(t->blackFrame(i)->isVisible(), follows && c.Sign != t->State().CurrentSign)
            << "card " << i << " trick " << t->State().HandCount;
        EXPECT_EQ(t->greenFrame(i)->isVisible(), revealed && c.Sign == trump)
            << "card " << i << " trick " << t->State().HandCount;
    }
}

struct GameLog {
    int humanPlays = 0;
    int missedTaps = 0;  // a tap on a legal card's point that did not play it
    bool finished = false;
    // Game seconds: the decisive trick resolved, the result title starts to grow, the result
    // popup is pushed; and the tens of the last trick.
    double decidedAt = -1, titleAt = -1, pushedAt = -1;
    int tensInLastTrick = 0;
};

double Now() {
    return engine::toSeconds(engine::Director::shared().now());
}

// The tens the table shows as won: the marks' tags, set as each trick is shown resolved (the
// game state counts them a moment earlier, when the card is played).
int TensShown(const PlayArea* t) {
    int tens = 0;
    for (int suit = 1; suit <= 4; ++suit)
        tens += t->veskaMark(1, suit)->getTag() + t->veskaMark(2, suit)->getTag();
    return tens;
}

GameLog PlayToTheEnd(PlayArea* t, headless::HeadlessGame& game, const std::function<bool()>& step) {
    GameLog log;
    int tensBefore = 0;
    for (double time = 0; time < 900; time += 1.0 / 60) {
        if (RESULT == 0) {
            tensBefore = TensShown(t);
        } else if (log.decidedAt < 0) {
            log.decidedAt = Now();
            log.tensInLastTrick = TensShown(t) - tensBefore;
        }
        if (log.titleAt < 0 && t->resultTitle()->getScale() > 0) log.titleAt = Now();
        if (engine::Director::shared().sceneStack().size() > 1) {
            log.pushedAt = Now();
            game.wait(0.5);  // the fade to the result
            log.finished = true;
            break;
        }
        const W w = t->WaitingFor();
        if (w == W::CardTap) {
            ExpectFrames(t);
            const int before = t->myCardCount();
            step();
            log.humanPlays += 1;
            if (t->myCardCount() != before - 1) log.missedTaps += 1;
        } else if (w != W::Nothing) {
            step();
        }
        game.wait(1.0 / 60);
    }
    return log;
}

TEST_F(TableTest, ComputerSeatsPlayAtTheStoredLevelsAndShowThem) {
    struct Case {
        int partner, opponents;  // stored values: 0 Normal, 1 Hard, 2 Expert
        const char* partnerLabel;
        const char* opponentLabel;  // nullptr: no label at Normal
    };
    const Case cases[] = {
        {0, 0, nullptr, nullptr}, {2, 1, "Expert", "Hard"}, {0, 2, nullptr, "Expert"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.partner) + " " + std::to_string(c.opponents));
        engine::SettingsStore::shared().setInt(key::PARTNERLEVEL, c.partner);
        engine::SettingsStore::shared().setInt(key::OPPONENTLEVEL, c.opponents);
        open(c.partner == 0 ? 1 : 2, 0, 40 + static_cast<std::uint64_t>(c.partner));
        EXPECT_EQ(table->seatLevel(3), rules::LevelFromSetting(c.partner));
        EXPECT_EQ(table->seatLevel(2), rules::LevelFromSetting(c.opponents));
        EXPECT_EQ(table->seatLevel(4), rules::LevelFromSetting(c.opponents));
        const auto label = [&](int seat) -> std::string {
            return table->levelLabel(seat) ? table->levelLabel(seat)->getString() : "";
        };
        EXPECT_EQ(label(3), c.partnerLabel ? c.partnerLabel : "");
        EXPECT_EQ(label(2), c.opponentLabel ? c.opponentLabel : "");
        EXPECT_EQ(label(4), label(2));
        const GameLog log = PlayToTheEnd(table, game, [&] { return botStep(); });
        ASSERT_TRUE(log.finished);
        EXPECT_EQ(log.missedTaps, 0);
    }
    engine::SettingsStore::shared().setInt(key::PARTNERLEVEL, 0);
    engine::SettingsStore::shared().setInt(key::OPPONENTLEVEL, 0);
}

TEST_F(TableTest, WholeGamesInBothModesEndWithTheResultPushed) {
    struct Case {
        int mode, leader;
        std::uint64_t seed;
    };
    const Case cases[] = {{1, 1, 3}, {1, 3, 4}, {1, 0, 5}, {2, 1, 6}, {2, 2, 7}, {2, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " seed " + std::to_string(c.seed));
        open(c.mode, c.leader, c.seed);
        game.soundsJson();
        const GameLog log = PlayToTheEnd(table, game, [&] { return botStep(); });
        ASSERT_TRUE(log.finished);
        EXPECT_EQ(log.missedTaps, 0);
        EXPECT_GT(log.humanPlays, 0);
        // The result shows after a pause that lets the last banners play, then the popup
        // comes 4.25 s after the title starts to grow (times seen at frame ends).
        const bool band = table->State().TeamVeska1 == 4 || table->State().TeamVeska2 == 4;
        const bool ten = log.tensInLastTrick > 0;
        const double d = band ? (ten ? 4.5 : 3.0) : (ten ? 2.5 : 1.5);
        EXPECT_NEAR(log.titleAt - log.decidedAt, d, 1.0 / 60 + 1e-6);
        EXPECT_NEAR(log.pushedAt - log.titleAt, 4.25, 1.0 / 60 + 1e-6);

        // The result popup is pushed over the table.
        ASSERT_EQ(engine::Director::shared().sceneStack().size(), 2u);
        EXPECT_NE(game.findByText("Game Result"), nullptr);

        // The globals hand the result on exactly as the labels show it.
        EXPECT_EQ(HANDS_1, std::stoi(table->handsLabel(1)->getString()));
        EXPECT_EQ(HANDS_2, std::stoi(table->handsLabel(2)->getString()));
        EXPECT_EQ(HANDS_1 + HANDS_2, table->State().HandCount);
        int tens1 = 0, tens2 = 0;
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(VESKA_1[k], table->veskaMark(1, k)->getString() == "1" ? 1 : 0) << k;
            EXPECT_EQ(VESKA_2[k], table->veskaMark(2, k)->getString() == "1" ? 1 : 0) << k;
            EXPECT_EQ(VESKA_1[k] + VESKA_2[k], 1) << "every ten is won by one team";
            tens1 += VESKA_1[k];
            tens2 += VESKA_2[k];
        }
        EXPECT_EQ(tens1, table->State().TeamVeska1);
        EXPECT_EQ(tens2, table->State().TeamVeska2);
        EXPECT_EQ(RESULT, rules::GameWinner(tens1, tens2, 4, HANDS_1, HANDS_2));
        const std::string sounds = game.soundsJson();
        EXPECT_NE(sounds.find(RESULT == 1 ? "Sucess_Snd.mp3" : "Failed_Snd.mp3"),
                  std::string::npos);
        const std::string text = table->resultText()->getString();
        EXPECT_EQ(text.rfind(RESULT == 1 ? "Your team accuired" : "Opponent team accuired", 0), 0u)
            << text;
        EXPECT_EQ(table->resultText()->getOpacity(), 255);
        EXPECT_EQ(table->resultTitle()->getFile(),
                  RESULT == 1 ? "PA_WLText1.png" : "PA_WLText2.png");
    }
}

}  // namespace

namespace {

// A whole game from runWithScene alone (no start-up), seat 1 played through taps at the points
// the table offers, time stepped either in 1/60 s frames or from one due event to the next.
// Returns every card played, seat by seat, in order.
std::vector<int> PlayBare(int mode, std::uint64_t seed, bool eventSteps) {
    headless::HeadlessGame game;
    game.host().videoReady = false;
    engine::Random::shared().seed(seed);
    MODENO = mode;
    engine::Director::shared().runWithScene(PlayArea::createScene());
    engine::Director::shared().advance(0);
    auto* t = dynamic_cast<PlayArea*>(
        engine::Director::shared().getRunningScene()->getChildren().front());
    if (!t) return {};
    std::mt19937 bot(static_cast<unsigned>(seed));
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(bot);
    };
    std::vector<int> played;
    int seen[5] = {};
    for (int guard = 0; guard < 200000; ++guard) {
        if (engine::Director::shared().sceneStack().size() > 1) break;
        switch (t->WaitingFor()) {
            case W::CardTap:
            case W::HideTap:
            case W::DeclareTap: {
                const auto taps = t->LegalCardTaps();
                if (!taps.empty()) game.tap(taps[pick(taps.size())].second);
                break;
            }
            case W::OpenOrFuse:
                game.tap(pick(2) ? t->OpenButtonPoint() : t->FuseButtonPoint());
                break;
            case W::RedealOffer:
                game.tap(t->RedealCancelPoint());
                break;
            default:
                break;
        }
        for (int seat = 1; seat <= 4; ++seat) {
            const int tag = t->playedCard(seat)->getTag();
            if (tag != seen[seat] && tag != 0)
                played.push_back(seat * 1000 + t->State().ThrowCardSign[seat] * 100 + tag);
            seen[seat] = tag;
        }
        if (eventSteps)
            game.stepToNextEvent(1.0);
        else
            game.wait(1.0 / 60);
    }
    played.push_back(RESULT * 100 + HANDS_1);
    return played;
}

TEST(TableBare, WholeGameFromRunWithSceneIsTheSameWhateverTheTimeStep) {
    for (int mode : {1, 2}) {
        const std::vector<int> frames = PlayBare(mode, 21, false);
        const std::vector<int> events = PlayBare(mode, 21, true);
        ASSERT_GE(frames.size(), 4u * 7) << "mode " << mode;
        EXPECT_NE(frames.back() / 100, 0) << "the game was decided";
        EXPECT_EQ(frames, events) << "mode " << mode;
    }
}

}  // namespace
