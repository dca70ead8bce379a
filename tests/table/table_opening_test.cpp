// The opening of a game: seat identities, the stake, the first-turn draw on the table, the deal
// order and the deck's last card, and the layout of the fan.

#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"
#include "game/rules/rules_cards.h"
#include "tests/table/table_fixture.h"

namespace {

using engine::Vec2;

constexpr double kDealStart = 6.5;  // DealCards after the build
// The k-th seat in dealing order gets its first card at 6.5 + 1.95 * k seconds after the table
// opens, so the four deals start at 6.5, 8.45, 10.4 and 12.35.
constexpr double kSeatGap = 1.95;

// Each axis is compared by itself, so the tolerance is a square around the point, not a circle.
// The deal test widens it to 3 because it samples cards in mid-flight.
bool near(Vec2 a, Vec2 b, float tolerance = 2) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

TEST_F(TableTest, ComputerSeatsNeverShareANameOrAnAvatar) {
    // The picks depend on the seed, so one lucky seed would prove little; the seed is printed when
    // a check fails.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        open(2, 0, seed);
        // A set drops duplicates, so three entries mean that seats 2 to 4 all differ.
        std::set<int> names{PLAYERNAMENO[2], PLAYERNAMENO[3], PLAYERNAMENO[4]};
        std::set<int> avatars{PLAYERIMAGENO[2], PLAYERIMAGENO[3], PLAYERIMAGENO[4]};
        EXPECT_EQ(names.size(), 3u) << seed;
        EXPECT_EQ(avatars.size(), 3u) << seed;
        EXPECT_EQ(PLAYERNAMENO[1], 0);
        for (int seat = 2; seat <= 4; ++seat) {
            EXPECT_FALSE(table->nameLabel(seat)->getString().empty()) << seat;
            // A seat's name and avatar come from the same half of the lists.
            EXPECT_EQ(PLAYERNAMENO[seat] <= 100, PLAYERIMAGENO[seat] <= 50) << seat;
        }
    }
}

// The player's seat shows the stored photo, or the avatar where the photo cannot be shown (as
// the main screen and the profile do), never the missing-picture placeholder.
TEST_F(TableTest, PlayerSeatShowsThePhotoOrFallsBackToTheAvatar) {
    const std::string photo = engine::FileUtils::shared().fullPathFor("PA_BG.jpg");
    ASSERT_FALSE(photo.empty());
    // The folder itself serves as the third case below: a path that exists but is no picture,
    // beside one that does not exist at all.
    const std::string folder = std::filesystem::temp_directory_path().string();
    game.start();  // the store is the game's own from here on
    for (const std::string& stored : {photo, folder + "/veska-no-such-photo.png", folder}) {
        SCOPED_TRACE(stored);
        // The path is stored before the table is opened, since the seat's picture is checked as
        // soon as the table is built.
        engine::SettingsStore::shared().setString(key::PLAYERIMAGEPATH, stored);
        open(2);
        engine::Sprite* seat = table->avatar(1);
        ASSERT_NE(seat, nullptr);
        ASSERT_NE(seat->getTexture(), nullptr);
        EXPECT_FALSE(seat->getTexture()->isPlaceholder());
        if (stored == photo) {
            EXPECT_EQ(seat->getFile(), photo);
            // The photo is scaled to a shown width of 197, whatever the picture's own width is.
            EXPECT_FLOAT_EQ(seat->getContentSize().width * seat->getScale(), 197.0f);
        } else {
            EXPECT_EQ(seat->getFile(),
                      "PA_PlayerIcon_" + std::to_string(PLAYERIMAGENO[1]) + ".png");
        }
    }
}

TEST_F(TableTest, StakeIsTakenAfterOneSecondAndThreeQuartersAndThePotShowsFourTimesIt) {
    open(2);
    engine::SettingsStore& store = engine::SettingsStore::shared();
    ASSERT_EQ(store.getDouble(key::BETAMOUNT), 500.0);
    const int before = store.getInt(key::TOTALCOINS);
    EXPECT_EQ(table->coinLabel()->getString(), std::to_string(before));
    game.soundsJson();
    // The two waits bracket the moment at 1.75 s: nothing is taken at 1.74, and the stake is gone
    // at 1.76.
    wait(1.74);
    EXPECT_EQ(store.getInt(key::TOTALCOINS), before);
    wait(0.02);
    EXPECT_EQ(store.getInt(key::TOTALCOINS), before - 500);
    EXPECT_EQ(table->coinLabel()->getString(), std::to_string(before - 500));
    EXPECT_NE(game.soundsJson().find("magic_collect.mp3"), std::string::npos);
    // The coins leave the balance before the pot counts them: it still shows 0 here and reads 4 *
    // 500 = 2000 at about 3 s.
    EXPECT_EQ(table->potLabel()->getString(), "0");
    wait(1.25);
    EXPECT_EQ(table->potLabel()->getString(), "2000");
}

// A store written by hand can hold any stake and balance: the stake is taken in whole coins
// (NaN or a negative stake is none), and neither the balance nor the pot runs past int.
TEST_F(TableTest, AStakeOrBalanceOutOfRangeInTheStoreIsTakenWithinInt) {
    struct Case {
        const char* name;
        double stake;
        int balance, after;
        const char* pot;
    };
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    // For the stake beyond int, 1e300 is cut to 2147483647: the balance becomes 2000 - 2147483647
    // = -2147481647, and the pot 4 * 2147483647 = 8589934588, which needs a type wider than int.
    // In the last case least + 100 - 500 would fall below int, so the balance stops at least while
    // the pot still counts the full stake.
    const Case cases[] = {
        {"no number", std::numeric_limits<double>::quiet_NaN(), 2000, 2000, "0"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), 2000, 2000, "0"},
        {"negative", -500, 2000, 2000, "0"},
        {"beyond int", 1e300, 2000, 2000 - most, "8589934588"},
        {"more than the least balance", 500, least + 100, least, "2000"},
    };
    engine::SettingsStore& store = engine::SettingsStore::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(2);
        // These values are written after the table is built, so the expected results hold only if
        // stake and balance are read when the stake is taken.
        store.setDouble(key::BETAMOUNT, c.stake);
        store.setInt(key::TOTALCOINS, c.balance);
        // Long enough to pass both the taking of the stake at 1.75 s and the pot's change at about
        // 3 s.
        wait(3.1);
        EXPECT_EQ(store.getInt(key::TOTALCOINS), c.after);
        EXPECT_EQ(table->coinLabel()->getString(), std::to_string(c.after));
        EXPECT_EQ(table->potLabel()->getString(), c.pot);
    }
}

TEST_F(TableTest, FirstTurnDrawIsShownWithTheStoredNameOfTheWinner) {
    open(1, 1);
    EXPECT_EQ(table->nameLabel(1)->getString(), "You");  // the stored name is "Guest"
    EXPECT_EQ(table->State().SJPlayerNo, 1);
    wait(4.1);
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_TRUE(near(table->drawCard(seat)->getPosition(), table->turnCardPos(seat))) << seat;
    EXPECT_TRUE(table->firstTurnLabel()->isVisible());
    EXPECT_EQ(table->firstTurnLabel()->getString(), "Guest \n\nwill take first turn");
    // At 6.6 s the draw is over: the message is emptied and the four cards are parked far off the
    // table, beyond x 10000.
    wait(2.5);
    EXPECT_TRUE(table->firstTurnLabel()->getString().empty());
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_GT(table->drawCard(seat)->getPositionX(), 10000) << seat;
}

// Where a card of `seat` flies to.
Vec2 dealTarget(PlayArea* t, int seat, int card) {
    // Only seat 1 has a place for each card; for the other seats `card` makes no difference, as
    // the whole hand flies to the seat's frame.
    return seat == 1 ? t->cardPos(card) : t->playerFrame(seat)->getPosition();
}

// Finds the card in flight by its looks, as the first card back at z-order 3 that is not parked
// off the table. The deck's own sprite is left out, so the last card has to be checked through
// hiddenCard(). With no match the result is {-1, -1}, which the caller prints in its failure
// message.
Vec2 flyingCard(PlayArea* t) {
    for (engine::Node* n : t->getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s != t->hiddenCard() && s->getFile() == "PA_CardBack.png" &&
            s->getLocalZOrder() == 3 && s->getPositionX() < 5000)
            return s->getPosition();
    }
    return {-1, -1};
}

TEST_F(TableTest, DealStartsWithTheLeaderAndTheSeatBeforeItGetsTheDeck) {
    const Vec2 deck{1024, 800};
    for (int leader = 1; leader <= 4; ++leader) {
        open(2, leader);
        ASSERT_EQ(table->State().SJPlayerNo, leader);
        // Time already waited since open(); each wait is the difference to the next absolute
        // moment, first 6.62 s and then 1.95 s more for each seat.
        double now = 0;
        int seat = leader;
        for (int k = 0; k < 4; ++k) {
            // 0.12 s into the first flight of the k-th seat's deal: 80 % of the way there.
            const double at = kDealStart + kSeatGap * k + 0.12;
            wait(at - now);
            now = at;
            // The flight is a straight line at even speed. For a target of (400, 110) the card
            // should be at x = 1024 - 624 * 0.8 = 524.8 and y = 800 - 690 * 0.8 = 248.
            const Vec2 expect = deck + (dealTarget(table, seat, 1) - deck) * 0.8f;
            EXPECT_TRUE(near(flyingCard(table), expect, 3))
                << "leader " << leader << ", deal " << k << " should go to seat " << seat << " at "
                << flyingCard(table).x << "," << flyingCard(table).y << " expected " << expect.x
                << "," << expect.y;
            seat = rules::NextSeat(seat);
        }
        // The 13th card of the last seat is the deck itself.
        const int last = rules::PrevSeat(leader);
        // The 13th card starts 1.8 s after the seat's first, which is 12 steps of 0.15 s. The
        // check falls at 6.5 + 5.85 + 1.8 + 0.12 = 14.27 s.
        const double at = kDealStart + kSeatGap * 3 + 1.8 + 0.12;
        wait(at - now);
        const Vec2 expect = deck + (dealTarget(table, last, 13) - deck) * 0.8f;
        EXPECT_TRUE(near(table->hiddenCard()->getPosition(), expect, 3)) << "leader " << leader;
    }
}

TEST_F(TableTest, FanLaysOutThirteenAndTwelveCardsSortedBySuitThenAceHigh) {
    open(2, 4);  // seat 4 leads; the human plays second
    cancelOffer();
    ASSERT_TRUE(waitFor(PlayArea::Waiting::CardTap)) << "the human's turn";

    struct Slot {
        float x;
        int suit, rank;
    };
    // Collects the cards still in hand: opacity 255 marks those, and a played card drops to 254.
    // The index i is a hand position and not a fan slot, so the slots must be sorted by x before
    // neighbours can be compared. An ace is stored as 1 and ranks as 14, which the sprite's tag
    // must carry too.
    const auto fan = [&] {
        std::vector<Slot> slots;
        for (int i = 1; i <= 13; ++i) {
            if (table->cardSprite(i)->getOpacity() != 255) continue;
            const CardInfo& c = table->State().PlayerCard[1][i];
            slots.push_back(
                {table->cardSprite(i)->getPositionX(), c.Sign, c.Number == 1 ? 14 : c.Number});
            EXPECT_EQ(table->cardSprite(i)->getPositionY(), 110) << i;
            EXPECT_EQ(table->cardSprite(i)->getTag(), slots.back().rank) << i;
        }
        std::sort(slots.begin(), slots.end(), [](Slot a, Slot b) { return a.x < b.x; });
        return slots;
    };
    struct Case {
        int cards;
        float first;
    };
    // The fan's right end stays put and its left end moves in: 400 + 12 * 125 = 1900 with 13
    // cards, and 525 + 11 * 125 = 1900 with 12. The order of the cases matters, as the second
    // plays a card from the first one's hand.
    for (Case c : {Case{13, 400}, Case{12, 525}}) {
        if (c.cards == 12) {
            // Seat 4 has already led, so the hand may be bound to the suit led; the card is picked
            // from the legal taps for that reason.
            auto taps = table->LegalCardTaps();
            ASSERT_FALSE(taps.empty());
            game.tap(taps.front().second);
            wait(0.1);
        }
        const auto slots = fan();
        ASSERT_EQ(static_cast<int>(slots.size()), c.cards);
        for (int j = 0; j < c.cards; ++j) EXPECT_EQ(slots[j].x, c.first + 125.0f * j) << j;
        EXPECT_EQ(slots.back().x, 1900);
        for (int j = 1; j < c.cards; ++j) {
            // Suits rise from left to right and ranks fall within a suit. Both comparisons are
            // strict, so the same card shown twice fails as well.
            const bool ordered =
                slots[j - 1].suit < slots[j].suit ||
                (slots[j - 1].suit == slots[j].suit && slots[j - 1].rank > slots[j].rank);
            EXPECT_TRUE(ordered) << "slot " << j;
        }
    }
}

}  // namespace

namespace {

// On a very long screen the layer is squeezed (0.8, 1.23), the top row moves down and the fan
// sits higher; taps still reach the card under the finger.
TEST(TableLongScreen, LayoutAndTapsOnAScaledLayer) {
    struct Case {
        float w, h, sx, sy;
    };
    for (Case c : {Case{2400, 1200, 0.8f, 1.23f}, Case{1920, 1080, 0.93f, 1.23f}}) {
        SCOPED_TRACE(c.w);
        headless::HeadlessGame game;
        // The frame size is set before start(), and each case gets a game of its own.
        game.setFrame(c.w, c.h);
        game.host().videoReady = false;
        game.start();
        MODENO = 2;
        engine::Director::shared().replaceScene(PlayArea::createScene());
        // replaceScene() leaves the change pending; applying it here makes the table the running
        // scene before it is looked up.
        engine::Director::shared().applyPendingScene();
        PlayArea* t = dynamic_cast<PlayArea*>(
            engine::Director::shared().getRunningScene()->getChildren().front());
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(t->getScaleY(), c.sy);
        // Positions are in the layer's own coordinates, before scaling, so both screens expect the
        // same numbers.
        EXPECT_EQ(t->coinPanel()->getPosition(), (Vec2{200, 1275}));
        EXPECT_EQ(t->betPanel()->getPosition(), (Vec2{1860, 1275}));
        EXPECT_EQ(t->sjPanel()->getPosition(), (Vec2{1920, 1140}));
        EXPECT_EQ(t->backBtn()->getPosition(), (Vec2{60, 1125}));

        using W = PlayArea::Waiting;
        bool played = false;
        // At most 3600 frames, which is 60 s of game time, so a table that never asks for a card
        // ends the loop.
        for (int frame = 0; frame < 60 * 60 && !played; ++frame) {
            const W w = t->WaitingFor();
            // The offer holds up play until it is answered, so it is cancelled to reach the
            // human's turn.
            if (w == W::RedealOffer) game.tap(t->RedealCancelPoint());
            if (w == W::CardTap || w == W::DeclareTap) {
                for (int i = 1; i <= 13; ++i) {
                    if (t->cardSprite(i)->getOpacity() != 255) continue;
                    // The fan lies at 260 here, against 110 on the ordinary screen.
                    EXPECT_EQ(t->cardSprite(i)->getPositionY(), 260) << i;
                }
                const auto taps = t->LegalCardTaps();
                ASSERT_FALSE(taps.empty());
                const auto [position, point] = taps.front();
                game.tap(point);
                // Opacity 254 on this very hand position shows that the tap, given as a screen
                // point, hit the intended card through the uneven scaling.
                EXPECT_EQ(t->cardSprite(position)->getOpacity(), 254);
                played = true;
            }
            game.wait(1.0 / 60);
        }
        // Without this check, a loop that ran out of frames would pass with no tap tested.
        EXPECT_TRUE(played);
    }
}

}  // namespace
