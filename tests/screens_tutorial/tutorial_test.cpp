// The tutorial, headless: the script driven by its OKAY button and taps on the cards, as a
// player would, on the generated pictures and fonts.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_delegate.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/screens/tutorial.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;
using headless::HeadlessGame;

SettingsStore& Store() {
    return SettingsStore::shared();
}

// The screen is the first child of the running scene. With no scene, or a scene without children,
// the result is null, so callers can ask at a moment when nothing is shown.
Node* RunningScreen() {
    Scene* s = Director::shared().getRunningScene();
    return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
}

// An absent screen gives an empty string, which equals no screen name, so a wait for "LevelComp"
// keeps polling instead of dereferencing null.
std::string RunningType() {
    Node* n = RunningScreen();
    return n ? n->typeName() : "";
}

// Hand positions of the fixed hand: 1..5 the suit-3 cards, 6 the Q of Diamond, 7..8 suit 4,
// 9..13 the Spades (ace, 10, 9, 8, 7).
constexpr int kQueenOfDiamond = 6;
constexpr int kTenOfSpades = 10;
constexpr int kSevenOfSpades = 13;

// One tutorial from the main screen's push, played by tapping.
class TutorialRun {
  public:
    // The frame and the seed are set before start(), so the first screen is already laid out for
    // that size and every draw follows the seed. With the default seed 1 a run repeats exactly.
    explicit TutorialRun(float w = 2048, float h = 1536, std::uint64_t seed = 1) {
        game.setFrame(w, h);
        game.setSeed(seed);
        game.start();
        game.wait(0.05);
    }

    // Must be called before any helper below, since they all go through t. Calling it again shows
    // another tutorial and moves t to the new one, which the seat test relies on to get a fresh
    // draw each round.
    Tutorial* open() {
        EXPECT_TRUE(game.showScreen("Tutorial"));
        t = dynamic_cast<Tutorial*>(RunningScreen());
        EXPECT_NE(t, nullptr);
        return t;
    }

    // Polls before each step, so a condition that already holds costs no game time. The limit
    // counts seconds passed to game.wait in steps of 1/60: a limit of 2 is about 120 steps.
    bool waitUntil(const std::function<bool()>& done, double limit) {
        for (double s = 0; s < limit; s += 1.0 / 60) {
            if (done()) return true;
            game.wait(1.0 / 60);
        }
        // One more look after the loop, because the last step may have been the one that fulfilled
        // the condition.
        return done();
    }

    // The panel's tag carries its state, so this turns true only once the tag is kMsgOpen; okay()
    // waits for that before it taps.
    bool messageOpen() const { return t->MsgPanel->getTag() == ScreenLayer::kMsgOpen; }

    // Waits for the next explanation, presses its OKAY and returns what it said.
    std::string okay() {
        // When no message comes within 15 seconds the failure names the script step, nothing is
        // tapped and nothing is added to read, so a later check of the collected texts fails as
        // well.
        if (!waitUntil([&] { return messageOpen(); }, 15)) {
            ADD_FAILURE() << "no message after step " << t->scriptStep();
            return "";
        }
        // Copied before the tap, because the OKAY moves the script on and the label may then carry
        // the next text.
        std::string body = t->MsgBody->getString();
        read.push_back(body);
        game.tap(HeadlessGame::screenCentre(t->OkayButton));
        return body;
    }

    // The argument is a hand position from 1 to 13, not a place in the fan. After the hide the
    // leftmost card is position 9, so the tutorial itself is asked where that card can be hit.
    void tapCard(int position) { game.tap(t->CardTapPoint(position)); }

    // The fan is unlocked and nothing is explained: the script waits for a card.
    bool waitForCardTap() {
        // Both conditions are needed: the fan can be unlocked while an explanation is still coming
        // up, as happens after the second trick, and a card tapped then is ignored.
        return waitUntil([&] { return !t->isCardLock() && t->MessageIdle(); }, 15);
    }

    void toHidePrompt() {
        // The three explanations cover how the turn is decided, what the highest card brings and
        // that the player has won. The helpers from here to toResult() return void because ASSERT_
        // macros need it; a failed one leaves only the helper it stands in, not the test.
        open();
        for (int i = 0; i < 3; ++i) okay();
        ASSERT_TRUE(waitUntil([&] { return t->isSJSelect() && !t->isCardLock(); }, 15));
    }
    // hideTap may be any card, since the script hides the seven of Spades whichever is tapped. The
    // one explanation that follows asks for the Q of Diamond.
    void toFirstPlay(int hideTap = 1) {
        toHidePrompt();
        tapCard(hideTap);
        okay();
        ASSERT_TRUE(waitForCardTap());
    }
    // Four explanations lie between the two plays: the opponents' Veska, the missing Diamond, the
    // duty to play the Supreme color and the request for the 10 of Spades.
    void toSecondPlay() {
        toFirstPlay();
        tapCard(kQueenOfDiamond);
        for (int i = 0; i < 4; ++i) okay();
        ASSERT_TRUE(waitForCardTap());
    }
    // The last three explanations bring the total to 3 + 1 + 4 + 3 = 11, the number the tests
    // expect in read. The result popup follows the last OKAY after a delay, hence the wait.
    void toResult() {
        toSecondPlay();
        tapCard(kTenOfSpades);
        for (int i = 0; i < 3; ++i) okay();
        ASSERT_TRUE(waitUntil([] { return RunningType() == "LevelComp"; }, 5));
    }

    // Counts every play of exactly this file name since the game began, so a test that cares about
    // one tap has to compare with an earlier count.
    int plays(const std::string& file) {
        int n = 0;
        for (const auto& p : game.audio().plays()) n += p.file == file;
        return n;
    }

    HeadlessGame game;
    // Null until open() and not owned here. It must not be used once the tutorial has left the
    // scene stack, for example after a skip.
    Tutorial* t = nullptr;
    std::vector<std::string> read;  // the explanations, in the order they were read
};

TEST(Tutorial, WhicheverCardIsTappedTheSevenOfSpadesIsHidden) {
    // The fan after the hide: Spades, the Q of Diamond, suit 3, suit 4, by hand position.
    const std::vector<int> fanOrder = {9, 10, 11, 12, 6, 1, 2, 3, 4, 5, 7, 8};
    // One tap from each group: suit 3, the Q of Diamond, suit 4, a Spade that is not the scripted
    // one, and the seven itself. A card is hidden once per script, so each tap gets its own run.
    for (int tapped : {1, kQueenOfDiamond, 8, kTenOfSpades, kSevenOfSpades}) {
        SCOPED_TRACE("tapped " + std::to_string(tapped));
        TutorialRun run;
        run.toHidePrompt();
        Tutorial* t = run.t;
        EXPECT_EQ(t->cardSprite(tapped)->describeFile(), "PA_CardBack.png");  // hidden blind
        run.tapCard(tapped);
        // The state changes with the tap, before anything has moved. Status 1 means the card is
        // out of the hand, hidden or played; it goes back to 0 when the hidden card returns.
        EXPECT_EQ(t->State().SJCardNo, kSevenOfSpades);
        EXPECT_EQ(t->State().PlayerCard[1][kSevenOfSpades].Status, 1);
        EXPECT_FALSE(t->instructionLabel()->isVisible());
        // The positions checked next are those of cards at rest, so the fan is given time to sort,
        // turn and close up.
        run.game.wait(2.1);

        EXPECT_EQ(t->myCardCount(), 12);
        for (int slot = 0; slot < 12; ++slot) {
            const Sprite* card = t->cardSprite(fanOrder[slot]);
            // Twelve cards stand 125 apart from x 525, so slot 0 is at 525 and slot 11 at 525 +
            // 1375 = 1900. A gap left by the hidden card would shift every card after it.
            EXPECT_EQ(card->getPosition(), Vec2(525.0f + 125.0f * slot, 100)) << fanOrder[slot];
            EXPECT_TRUE(card->isVisible());
            const CardInfo& c = t->State().PlayerCard[1][fanOrder[slot]];
            EXPECT_EQ(card->describeFile(), "PA_Card_" + std::to_string(c.Sign) + "_" +
                                                std::to_string(c.Number) + ".png");
        }
        // The hidden card's own sprite is parked far off the screen rather than removed, and a
        // separate sprite stands for it on the player's frame.
        EXPECT_EQ(t->cardSprite(kSevenOfSpades)->getPositionX(), 1000000.0f);
        // The hidden card lies face down on the player's frame.
        EXPECT_EQ(t->hiddenCard()->getPosition(), t->playerFrame(1)->getPosition() + Vec2(50, 50));
        EXPECT_EQ(t->hiddenCard()->describeFile(), "PA_CardBack.png");
        // Only the Q of Diamond is free for the first play.
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(t->blackFrame(i)->isVisible(), i != kQueenOfDiamond) << i;
    }
}

TEST(Tutorial, OnlyTheScriptedCardCanBePlayed) {
    struct Case {
        const char* moment;
        std::function<void(TutorialRun&)> reach;
        int allowed;
    };
    const std::vector<Case> cases = {
        {"first play", [](TutorialRun& r) { r.toFirstPlay(); }, kQueenOfDiamond},
        {"second play", [](TutorialRun& r) { r.toSecondPlay(); }, kTenOfSpades},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TutorialRun run;
        c.reach(run);
        Tutorial* t = run.t;
        // The count is 12 at both moments: 13 less the hidden seven at the first play, then one
        // less for the Q and one more for the seven that came back.
        ASSERT_EQ(t->myCardCount(), 12);
        for (int i = 1; i <= 13; ++i) {
            // Besides the allowed card, sprites that are not fully opaque are passed over. The
            // seven of Spades is at 255 again once it is back in the hand, so the second round
            // taps it too.
            if (i == c.allowed || t->cardSprite(i)->getOpacity() != 255) continue;
            run.tapCard(i);
            // Longer than the 0.5 seconds a played card needs to land, so a card accepted by
            // mistake would have left its trace by the time of the checks.
            run.game.wait(0.6);
            EXPECT_EQ(t->myCardCount(), 12) << "tapped " << i;
            EXPECT_EQ(t->State().PlayerCard[1][i].Status, 0) << "tapped " << i;
            // Tag 0 means that seat 1 has no card on the table; after a play the tag holds the
            // card's number, as the allowed card shows below.
            EXPECT_EQ(t->playedCard(1)->getTag(), 0) << "tapped " << i;
        }
        run.tapCard(c.allowed);
        EXPECT_EQ(t->myCardCount(), 11);
        EXPECT_EQ(t->State().PlayerCard[1][c.allowed].Status, 1);
        EXPECT_EQ(t->playedCard(1)->getTag(), t->State().PlayerCard[1][c.allowed].Number);
        // The fan locks in the same moment as the play, so a quick second tap cannot send another
        // card into the trick.
        EXPECT_TRUE(t->isCardLock());
    }
}

TEST(Tutorial, FirstTrickGoesToSeatTwoAndSecondToTheTenOfSpadesAsTrump) {
    TutorialRun run;
    run.toFirstPlay();
    Tutorial* t = run.t;
    run.tapCard(kQueenOfDiamond);
    EXPECT_EQ(run.okay(),
              "Keep your eye on Veska. Always try to win Hands with Veska. Opponent team gets "
              "their first Veska.");
    // The Q, ace, 9 and ten of Diamond: the ace of seat 2 wins, with the ten for team 2.
    EXPECT_EQ(t->State().TurnPlayerNo, 2);
    // Hands and Veska are counted per team, and the labels carry the count both as text and as
    // tag, so the state and what is drawn are checked against each other.
    EXPECT_EQ(t->State().TeamVeska2, 1);
    EXPECT_EQ(t->State().TeamVeska1, 0);
    EXPECT_EQ(t->veskaMark(2, 2)->getString(), "1");
    EXPECT_EQ(t->veskaMark(2, 2)->getTag(), 1);
    EXPECT_EQ(t->handsLabel(2)->getString(), "1");
    EXPECT_EQ(t->handsLabel(2)->getTag(), 1);
    EXPECT_EQ(t->handsLabel(1)->getString(), "0");
    EXPECT_EQ(run.plays("oppo_veska_won.mp3"), 1);
    // The Supreme color panel stays hidden until the hidden card has been opened; it is expected
    // to be visible at the second play further down.
    EXPECT_FALSE(t->sjPanel()->isVisible());

    // Seat 2 leads the king; the human, void in Diamonds, opens the hidden card.
    EXPECT_EQ(run.okay(),
              "Opps! You don't have a card of Diamond. It's time to open Supreme color card.");
    // Sign 2 is Diamond, the suit led. The player's only Diamond went in the first trick, which is
    // what makes the script open the hidden card.
    EXPECT_EQ(t->State().CurrentSign, 2);
    EXPECT_EQ(run.okay(),
              "You have to play any Supreme color card as you have to win the Hand with Veska.");
    EXPECT_EQ(t->sjIcon()->describeFile(), "PA_SJ_SignIcon_1.png");
    EXPECT_EQ(t->State().PlayerCard[1][kSevenOfSpades].Status, 0);  // back in the hand
    EXPECT_EQ(t->cardSprite(kSevenOfSpades)->getOpacity(), 255);
    // 11 cards were left after the Q, and the returned seven makes 12. It counts as a Spade again,
    // so the green frames cover positions 9 to 13, the seven included.
    EXPECT_EQ(t->myCardCount(), 12);
    for (int i = 9; i <= 13; ++i) EXPECT_TRUE(t->greenFrame(i)->isVisible()) << i;
    run.okay();
    ASSERT_TRUE(run.waitForCardTap());
    EXPECT_TRUE(t->sjPanel()->isVisible());

    run.tapCard(kTenOfSpades);
    EXPECT_EQ(run.okay(), "Congratulations! Your team have won first Veska.");
    // The ten of Spades beats the led king only because Spades is the Supreme color. Each team now
    // has one hand and one Veska, and the player's seat holds the turn.
    EXPECT_EQ(t->State().TurnPlayerNo, 1);
    EXPECT_EQ(t->State().TeamVeska1, 1);
    EXPECT_EQ(t->veskaMark(1, 1)->getString(), "1");
    EXPECT_EQ(t->handsLabel(1)->getString(), "1");
    EXPECT_EQ(t->handsLabel(2)->getString(), "1");
    EXPECT_EQ(t->State().HandCount, 2);
    EXPECT_EQ(run.plays("veska_won.mp3"), 1);
    EXPECT_EQ(t->playedCardFrame(1)->describeFile(), "CIWhiteB.png");
}

TEST(Tutorial, CardTapsAfterTheSecondTrickDoNothing) {
    TutorialRun run;
    run.toSecondPlay();
    Tutorial* t = run.t;
    run.tapCard(kTenOfSpades);
    // The card lands 0.5 s after the tap; the hand-over unlocks the fan 2 s after the trick,
    // while the explanation comes up.
    run.game.wait(2.6);
    EXPECT_FALSE(t->isCardLock());
    // The order matters: the first tap falls in the gap where the fan is unlocked but no message
    // is open yet, the second while the message is up. In both, the count must stay at 11, the 12
    // before the ten was played less that card.
    for (bool messageShown : {false, true}) {
        if (messageShown) {
            ASSERT_TRUE(run.waitUntil([&] { return run.messageOpen(); }, 2));
        }
        run.tapCard(9);
        run.game.wait(0.1);
        EXPECT_EQ(t->myCardCount(), 11) << messageShown;
        EXPECT_EQ(t->State().PlayerCard[1][9].Status, 0) << messageShown;
        EXPECT_EQ(t->State().ThrowCardSign[1], 1) << messageShown;
    }
}

TEST(Tutorial, FinishingSettlesAWonGameThroughTheResultPopup) {
    TutorialRun run;
    // The settings store is shared by the whole process, so the test writes every value it later
    // compares, after the game has started and before the script reaches its result.
    Store().setDouble(key::BETAMOUNT, 500);
    Store().setInt(key::TOTALCOINS, 3000);
    Store().setInt(key::GAMEPLAYED, 4);
    Store().setInt(key::GAMEWON, 2);
    Store().flush();
    run.toResult();

    // The texts are compared letter for letter and in order, spelling included, so a change to the
    // wording in the script has to be repeated here.
    EXPECT_EQ(run.read, (std::vector<std::string>{
                            "To decide turn, All player will get 1 card.",
                            "The player with the highest card will win the round and will get a "
                            "chance to hide Supreme card.",
                            "Congratulation! You are the winner! You get a chance to hide Supreme "
                            "card.",
                            "You have only 1 card of Diamond. Let's start with Q of Diamond so in "
                            "next trick of Diamond we can open Supreme card. Tap on Q of Diamond.",
                            "Keep your eye on Veska. Always try to win Hands with Veska. Opponent "
                            "team gets their first Veska.",
                            "Opps! You don't have a card of Diamond. It's time to open Supreme "
                            "color card.",
                            "You have to play any Supreme color card as you have to win the Hand "
                            "with Veska.",
                            "Let's play 10 of Spades to win the Hand with Veska. Tap on 10 of "
                            "Spades.",
                            "Congratulations! Your team have won first Veska.",
                            "In case of Cut Mode, you will be able to declare Supreme color of "
                            "your choice when you're out of current suite being played.",
                            "Great! You are going good and game continues likewise. Let's check "
                            "final scorecard!",
                        }));
    EXPECT_EQ(run.t->MsgTitle->getString(), "Tutorial");

    // The fixed scorecard of a won game, not the two tricks played.
    EXPECT_EQ(RESULT, 1);
    // The hands add up to 13, one for each card of a hand, and each of the four Veska from index 1
    // on belongs to exactly one team. The two tricks really played would have given 1 to 1.
    EXPECT_EQ(HANDS_1, 7);
    EXPECT_EQ(HANDS_2, 6);
    EXPECT_EQ(VESKA_1, (std::array<int, 5>{0, 1, 1, 0, 0}));
    EXPECT_EQ(VESKA_2, (std::array<int, 5>{0, 0, 0, 1, 1}));
    // The gain of 1000 is twice the bet of 500 set above.
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 4000);
    EXPECT_EQ(Store().getInt(key::GAMEPLAYED), 5);
    EXPECT_EQ(Store().getInt(key::GAMEWON), 3);
    // Pushed over the tutorial.
    const auto stack = Director::shared().sceneStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_STREQ(stack.front()->getChildren().front()->typeName(), "Tutorial");
}

TEST(Tutorial, LongScreensPlayThroughTheScaledLayer) {
    struct Case {
        float w, h;
        bool iPhone5, iPhone10;
    };
    for (const Case& c : {Case{1920, 1200, true, false}, Case{2340, 1080, false, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TutorialRun run(c.w, c.h);
        // These globals follow from the frame's shape and steer the layout, so the run stops here
        // if the size did not select the intended one.
        ASSERT_EQ(IPhone5, c.iPhone5);
        ASSERT_EQ(IPhone10, c.iPhone10);
        run.toResult();
        EXPECT_EQ(run.read.size(), 11u);
        EXPECT_EQ(RESULT, 1);
        EXPECT_EQ(run.t->State().TeamVeska1, 1);
        EXPECT_EQ(run.t->State().TeamVeska2, 1);
        // The fan sits higher on long screens.
        EXPECT_EQ(run.t->cardSprite(9)->getPosition(), Vec2(525, 250));
    }
}

TEST(Tutorial, SkipReturnsToANewMainScreenAndSettlesNothing) {
    struct Case {
        const char* moment;
        float w, h;
        std::function<void(TutorialRun&)> reach;
    };
    // The moments differ in what is pending when the skip comes: dealing, an open message, a wait
    // for the player, and the delay before the result popup, which 0.2 seconds does not use up.
    const std::vector<Case> cases = {
        {"during the deal", 2048, 1536,
         [](TutorialRun& r) {
             r.open();
             for (int i = 0; i < 3; ++i) r.okay();
             r.game.wait(3.0);
         }},
        {"while a message shows", 2048, 1536,
         [](TutorialRun& r) {
             r.open();
             ASSERT_TRUE(r.waitUntil([&] { return r.messageOpen(); }, 2));
         }},
        {"at the hide prompt, long screen", 2340, 1080, [](TutorialRun& r) { r.toHidePrompt(); }},
        {"waiting for the result popup", 2048, 1536,
         [](TutorialRun& r) {
             r.toSecondPlay();
             r.tapCard(kTenOfSpades);
             for (int i = 0; i < 3; ++i) r.okay();
             r.game.wait(0.2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TutorialRun run(c.w, c.h);
        Store().setInt(key::TOTALCOINS, 3000);
        Store().setInt(key::GAMEPLAYED, 4);
        Store().flush();
        // RESULT is a global that outlives a run, so the value of an earlier won game is cleared
        // before the case begins.
        RESULT = 0;
        c.reach(run);
        // Reaching the moment may already have played this sound, so only the one additional play
        // is checked.
        const int taps = run.plays("ButtonTapSFX.mp3");
        run.game.tap(HeadlessGame::screenCentre(run.t->skipBtn()));
        EXPECT_TRUE(run.t->skipLock());
        EXPECT_EQ(run.plays("ButtonTapSFX.mp3"), taps + 1);
        run.game.wait(0.5);
        EXPECT_EQ(RunningType(), "MainScreen");
        // A single scene on the stack shows that the skip did not push the main screen on top of
        // the tutorial.
        EXPECT_EQ(Director::shared().sceneStack().size(), 1u);
        // Longer than any wait of the helpers, so a step of the script still scheduled after the
        // skip would have brought up the popup or changed the coins by now.
        run.game.wait(20);
        EXPECT_EQ(RunningType(), "MainScreen");
        EXPECT_EQ(Store().getInt(key::TOTALCOINS), 3000);
        EXPECT_EQ(Store().getInt(key::GAMEPLAYED), 4);
    }
}

TEST(Tutorial, SeatsShowThePlayerAsYouAndThreeDifferentComputerPlayers) {
    struct Range {
        int nameLo, nameHi, avatarLo, avatarHi;
    };
    // By seat 2..4, the first and the second half of the names and avatars.
    const Range ranges[5][2] = {{},
                                {},
                                {{1, 35, 1, 17}, {101, 135, 51, 67}},
                                {{36, 70, 18, 33}, {136, 170, 68, 83}},
                                {{71, 100, 34, 50}, {171, 200, 84, 100}}};
    // Only the exact word "Guest" is shown as "You"; "guest" in small letters counts as a name the
    // player chose.
    const struct {
        const char* stored;
        const char* shown;
    } names[] = {{"Guest", "You"}, {"Mira", "Mira"}, {"guest", "guest"}};

    TutorialRun run;
    Store().setInt(key::PLAYERAVTARNO, 7);
    std::set<int> halvesSeen;
    // All rounds share one game, so the random sequence goes on from round to round; reseeding
    // would repeat the same seats. Each of the three names comes up four times.
    for (int round = 0; round < 12; ++round) {
        Store().setString(key::PLAYERNAME, names[round % 3].stored);
        Tutorial* t = run.open();
        EXPECT_EQ(t->nameLabel(1)->getString(), names[round % 3].shown);
        EXPECT_EQ(PLAYERNAMENO[1], 0);
        EXPECT_EQ(PLAYERIMAGENO[1], 7);
        EXPECT_EQ(t->avatar(1)->describeFile(), "PA_PlayerIcon_7.png");
        std::set<int> avatars, seatNames;
        for (int seat = 2; seat <= 4; ++seat) {
            const int name = PLAYERNAMENO[seat], avatar = PLAYERIMAGENO[seat];
            const int half = name > 100 ? 1 : 0;
            // Gives every pair of seat and half its own number: seat 2 yields 4 or 5, seat 3
            // yields 6 or 7, seat 4 yields 8 or 9. That makes six values when all pairs have come
            // up.
            halvesSeen.insert(seat * 2 + half);
            const Range& r = ranges[seat][half];
            EXPECT_TRUE(name >= r.nameLo && name <= r.nameHi) << seat << ": " << name;
            EXPECT_TRUE(avatar >= r.avatarLo && avatar <= r.avatarHi) << seat << ": " << avatar;
            EXPECT_EQ(t->avatar(seat)->describeFile(),
                      "PA_PlayerIcon_" + std::to_string(avatar) + ".png");
            EXPECT_EQ(t->nameLabel(seat)->getString(), GameDelegate::GetName(std::to_string(name)));
            EXPECT_FALSE(t->nameLabel(seat)->getString().empty());
            avatars.insert(avatar);
            seatNames.insert(name);
        }
        EXPECT_EQ(avatars.size(), 3u);
        EXPECT_EQ(seatNames.size(), 3u);
    }
    EXPECT_EQ(halvesSeen.size(), 6u);  // both halves came up for every seat
}

}  // namespace

namespace {

TEST(Tutorial, TheLastExplanationOffersTheRulesAndTheScriptGoesOnAfterThem) {
    TutorialRun run;
    run.toSecondPlay();
    EXPECT_FALSE(run.t->rulesButton()->isVisible());
    run.tapCard(kTenOfSpades);
    for (int i = 0; i < 2; ++i) {
        run.okay();
        EXPECT_FALSE(run.t->rulesButton()->isVisible()) << "only the last explanation has it";
    }
    ASSERT_TRUE(run.waitUntil([&] { return run.messageOpen(); }, 15));
    ASSERT_TRUE(run.t->rulesButton()->isVisible());
    run.game.tap(HeadlessGame::screenCentre(run.t->rulesButton()));
    run.game.wait(0.1);
    ASSERT_EQ(RunningType(), "RulesScreen");
    // Going back uncovers the same tutorial rather than building a new one, so run.t stays valid
    // and the message is still open.
    run.game.back();
    run.game.wait(0.1);
    ASSERT_EQ(RunningType(), "Tutorial");
    EXPECT_TRUE(run.messageOpen()) << "the explanation waits for its OKAY";
    run.okay();
    EXPECT_TRUE(run.waitUntil([] { return RunningType() == "LevelComp"; }, 5));
}

// Keyboard play: with the option on, the whole tutorial goes by keys alone — Enter answers each
// explanation, the arrows, digits and Enter choose among the cards a tap may take (any at the
// hide, only the scripted one at each play); with it off, the keys choose nothing.
TEST(Tutorial, KeyboardPlayGoesThroughTheScriptByKeysAlone) {
    const auto press = [](KeyCode k) {
        Director::shared().keyPressed(k);
        Director::shared().keyReleased(k);
    };
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "keyboard play on" : "keyboard play off");
        TutorialRun run;
        Store().setInt(key::OPTKEYBOARD, on ? 1 : 0);
        run.toHidePrompt();
        Tutorial* t = run.t;
        EXPECT_EQ(t->LegalCardTaps().size(), 13u);
        for (KeyCode k : {KeyCode::Right, KeyCode::Right, KeyCode::Enter}) press(k);
        if (!on) {
            // 0 means that no card is chosen, which is possible because hand positions start at 1.
            EXPECT_EQ(t->keySelected(), 0);
            EXPECT_TRUE(t->isSJSelect()) << "a key hid a card";
            continue;
        }
        // The second card of the fan from the left was chosen, and Enter hid (as a tap does).
        EXPECT_FALSE(t->isSJSelect());
        EXPECT_EQ(t->State().SJCardNo, kSevenOfSpades);
        EXPECT_EQ(t->keySelected(), 0) << "the highlight went with the card";

        const auto answer = [&] {
            ASSERT_TRUE(run.waitUntil([&] { return run.messageOpen(); }, 15));
            press(KeyCode::Enter);
        };
        answer();
        ASSERT_TRUE(run.waitForCardTap());
        ASSERT_EQ(t->LegalCardTaps().size(), 1u);
        // Each entry begins with the hand position of a card that a tap would be accepted for.
        EXPECT_EQ(t->LegalCardTaps()[0].first, kQueenOfDiamond);
        press(KeyCode::Digit2);  // beyond the one card the script allows: nothing moves
        EXPECT_EQ(t->keySelected(), 0);
        press(KeyCode::Left);
        EXPECT_EQ(t->keySelected(), kQueenOfDiamond);
        EXPECT_TRUE(t->keyMark(kQueenOfDiamond)->isVisible());
        press(KeyCode::Enter);
        EXPECT_EQ(t->State().PlayerCard[1][kQueenOfDiamond].Status, 1);
        EXPECT_FALSE(t->keyMark(kQueenOfDiamond)->isVisible());

        for (int i = 0; i < 4; ++i) answer();
        ASSERT_TRUE(run.waitForCardTap());
        // Digits count among the cards allowed at the moment, not hand positions: 1 picks the only
        // legal card, which is position 10.
        press(KeyCode::Digit1);
        EXPECT_EQ(t->keySelected(), kTenOfSpades);
        press(KeyCode::Enter);
        EXPECT_EQ(t->State().PlayerCard[1][kTenOfSpades].Status, 1);
        EXPECT_TRUE(t->LegalCardTaps().empty()) << "the script takes no third card";

        for (int i = 0; i < 3; ++i) answer();
        EXPECT_TRUE(run.waitUntil([] { return RunningType() == "LevelComp"; }, 5));
        EXPECT_EQ(RESULT, 1);
    }
}

}  // namespace
