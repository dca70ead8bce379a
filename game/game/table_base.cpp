// The table's shared pieces: the card sprites, the fan, the deal, the cards flying into the
// trick, the opening of the hidden card and the display of a trick won.

#include "game/game/table_base.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "game/app/globals.h"
#include "game/game/seat_deal.h"
#include "game/game/trick_collection.h"
#include "game/rules/deal_rules.h"
#include "game/rules/rules_cards.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"

using namespace engine;

namespace {

constexpr const char* kTrumpFrame = "CIWhiteB.png";  // round a trump card played
constexpr float kSeatDealGap = 1.95f;  // between the starts of two seats' deals
const Vec2 kMiddle{1024, 768};

const char* DealKey(int seat) {
    static const char* keys[5] = {"", "dealP1", "dealP2", "dealP3", "dealP4"};
    return keys[seat >= 1 && seat <= 4 ? seat : 0];
}

// A label's text shows its count `delay` seconds after the count is kept in its tag.
void ShowTagLater(Label* label, float delay) {
    if (delay <= 0) {
        label->setString(std::to_string(label->getTag()));
        return;
    }
    label->runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([label] {
                                           label->setString(std::to_string(label->getTag()));
                                       })}));
}

}  // namespace

const std::string& TableBase::CardFace(const CardInfo& c) {
    // Every face of the deck (and of the empty card, 0 and 0) is spelled once: the table asks
    // for faces at every deal, fan layout and card flown.
    static constexpr int kSigns = 5, kNumbers = 15;
    static const std::vector<std::string> faces = [] {
        std::vector<std::string> all;
        all.reserve(kSigns * kNumbers);
        for (int sign = 0; sign < kSigns; ++sign)
            for (int number = 0; number < kNumbers; ++number)
                all.push_back("PA_Card_" + std::to_string(sign) + "_" + std::to_string(number) +
                              ".png");
        return all;
    }();
    if (c.Sign >= 0 && c.Sign < kSigns && c.Number >= 0 && c.Number < kNumbers)
        return faces[static_cast<std::size_t>(c.Sign * kNumbers + c.Number)];
    thread_local std::string other;
    other = "PA_Card_" + std::to_string(c.Sign) + "_" + std::to_string(c.Number) + ".png";
    return other;
}

std::string TableBase::SignIcon(int sign) {
    return "PA_SJ_SignIcon_" + std::to_string(sign) + ".png";
}

// --- Build -----------------------------------------------------------------------------------

void TableBase::BuildTrumpPanel(Vec2 position) {
    SJPanel = SH.GetSprite(this, 1.0f, "PA_SJPanel.png", position);
    SJPanel->setVisible(false);
    SJIcon = SH.GetSprite(SJPanel, 1.0f, SignIcon(2), SH.GetMid(SJPanel));
    SJIcon->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(1.0f, 0.04f, 1.0f), ScaleTo::create(1.0f, 1.0f, 1.0f)})));
}

void TableBase::BuildDeckAndTurnRing() {
    HiddenCard = SH.GetSprite(this, 1.0f, "PA_CardBack.png", {kParked, kParked});
    SH.GetSprite(HiddenCard, 1.0f, "WhiteB.png", SH.GetMid(HiddenCard), -1);

    TurnRing = SH.GetSprite(this, 1.0f, "TurnRing.png", {kParked, kParked});
    TurnRing->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    TurnRing->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f)})));
}

void TableBase::BuildCards(const CardLook& look) {
    const Vec2 parked{kParked, kParked};
    for (int seat = 1; seat <= 4; ++seat) {
        DrawCard[seat] = SH.GetSprite(this, 1.0f, CardFace(game_.TurnCard[seat]), parked);
        SH.GetSprite(DrawCard[seat], 1.0f, "WhiteB.png", SH.GetMid(DrawCard[seat]), -1);
    }
    for (int seat = 1; seat <= 4; ++seat) {
        PlayedCard[seat] = SH.GetSprite(this, look.playedScale, CardFace(game_.TurnCard[seat]),
                                        parked, look.playedZ);
        PlayedCardFrame[seat] = SH.GetSprite(PlayedCard[seat], 1.0f, "WhiteB.png",
                                             SH.GetMid(PlayedCard[seat]), look.playedFrameZ);
        PlayedCard[seat]->setTag(0);
    }
    for (int i = 1; i <= 13; ++i) {
        const std::string& face = CardFace(game_.PlayerCard[1][i]);
        CardSprite[i] = SH.GetSprite(this, 1.0f, face, parked);
        const Vec2 mid = SH.GetMid(CardSprite[i]);
        if (look.whiteUnderFan) SH.GetSprite(CardSprite[i], 1.0f, "WhiteB.png", mid, -1);
        GreenFrame[i] = SH.GetSprite(CardSprite[i], 1.0f, "GreenF.png", mid, look.greenZ);
        GreenFrame[i]->setVisible(false);
        BlackFrame[i] = SH.GetSprite(CardSprite[i], 1.0f, "BlackF.png", mid, look.blackZ);
        BlackFrame[i]->setVisible(false);
        // The touch area starts at the card's left edge: scaled to the fan's step it covers
        // exactly the part of the card that its right neighbour leaves in view.
        TouchArea[i] = SH.GetSprite(CardSprite[i], 1.0f, face, {0, mid.y});
        TouchArea[i]->setAnchorPoint({0, 0.5f});
        if (look.touchScaleX != 1.0f) TouchArea[i]->setScale(look.touchScaleX, 1.0f);
        TouchArea[i]->setOpacity(0);
    }
}

void TableBase::BuildHandsPanels(Vec2 team1, Vec2 team2) {
    HandsPanel[0] = SH.GetSprite(this, 0.0f, "PA_HandsCntPanel_1.png", team1);
    HandsPanel[1] = SH.GetSprite(this, 0.0f, "PA_HandsCntPanel_2.png", team2);
    const float markX[5] = {0, 222, 162, 104, 45};
    for (int suit = 1; suit <= 4; ++suit) {
        VeskaMark1[suit] =
            SH.GetLabel(HandsPanel[0], "0", style::kArial, style::kWhite, {markX[suit], 74}, 50);
        VeskaMark2[suit] =
            SH.GetLabel(HandsPanel[1], "0", style::kArial, style::kWhite, {markX[suit], 46}, 50);
        for (Label* mark : {VeskaMark1[suit], VeskaMark2[suit]}) {
            mark->enableBold();
            mark->setTag(0);
        }
    }
    BuildHandsLabels(HandsPanel, HandsLabel);
}

// --- The fan ---------------------------------------------------------------------------------

void TableBase::LayOutFan(float y) {
    const int n = MyCardCount;
    const int h = (n + n % 2) / 2;
    for (int j = 1; j <= n; ++j) CardPos[j] = {1150.0f + 125.0f * static_cast<float>(j - h), y};

    const auto rank = [&](int i) {
        return game_.PlayerCard[1][i].Number == 1 ? 14 : game_.PlayerCard[1][i].Number;
    };
    int j = 1;
    for (int suit = 1; suit <= 4; ++suit) {
        // The suit's cards in hand, highest first; equal ranks keep their order in the hand.
        std::array<int, 13> cards{};
        std::size_t count = 0;
        for (int i = 1; i <= 13; ++i) {
            if (game_.PlayerCard[1][i].Sign != suit || CardSprite[i]->getOpacity() != 255) continue;
            std::size_t at = count++;
            for (; at > 0 && rank(cards[at - 1]) < rank(i); --at) cards[at] = cards[at - 1];
            cards[at] = i;
        }
        for (int i : std::span(cards.data(), count)) {
            Sprite* card = CardSprite[i];
            card->setTexture(CardFace(game_.PlayerCard[1][i]));
            card->setPosition(CardPos[j]);
            reorderChild(card, 1);
            card->setTag(rank(i));
            // Every card but the rightmost shows only its left part: its touch area is that
            // part. The scale follows the card's final slot, so the rightmost card is whole.
            if (j >= n)
                TouchArea[i]->setScale(1.0f);
            else
                TouchArea[i]->setScale(0.7f, 1.0f);
            ++j;
        }
    }
}

int TableBase::HitCard(Vec2 p) const {
    const Vec2 world = convertToWorldSpace(p);
    for (int i = 1; i <= 13; ++i) {
        const Sprite* card = CardSprite[i];
        if (!card->isVisible() || card->getOpacity() != 255) continue;
        if (!card->getBoundingBox().contains(p)) continue;
        if (TouchArea[i]->getBoundingBox().contains(card->convertToNodeSpace(world))) return i;
    }
    return 0;
}

Vec2 TableBase::CardTapPoint(int position) const {
    const Sprite* card = CardSprite[position];
    const Rect area = TouchArea[position]->getBoundingBox();  // in the card's space
    return card->convertToWorldSpace({area.midX(), area.midY()});
}

bool TableBase::KeyChoosesCard(KeyCode key, std::vector<std::pair<int, Vec2>> taps) {
    if (taps.empty()) return false;
    std::sort(taps.begin(), taps.end(),
              [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    const int n = static_cast<int>(taps.size());
    int at = -1;
    for (int k = 0; k < n; ++k)
        if (taps[static_cast<std::size_t>(k)].first == KeySelected) at = k;
    const int digit = DigitOf(key);
    if (key == KeyCode::Left || key == KeyCode::Up) {
        at = at < 0 ? n - 1 : std::max(0, at - 1);
    } else if (key == KeyCode::Right || key == KeyCode::Down) {
        at = at < 0 ? 0 : std::min(n - 1, at + 1);
    } else if (digit >= 0) {
        const int k = digit == 0 ? 10 : digit;  // 1 to 9, and 0 for the tenth
        if (k > n) return true;
        at = k - 1;
    } else if (key == KeyCode::Enter) {
        if (at < 0) {
            at = 0;  // nothing chosen yet: Enter chooses first
        } else {
            const Vec2 point = taps[static_cast<std::size_t>(at)].second;
            ShowKeyHighlight(0);
            TapAt(point);
            return true;
        }
    } else {
        return false;
    }
    ShowKeyHighlight(taps[static_cast<std::size_t>(at)].first);
    return true;
}

void TableBase::ShowKeyHighlight(int position) {
    KeySelected = position;
    for (int i = 1; i <= 13; ++i) {
        if (i == position && !KeyMark[i]) {
            // A gold edge round the card, over its face.
            KeyMark[i] = SH.GetSprite(CardSprite[i], 1.0f, "CIWhiteB.png",
                                      SH.GetMid(CardSprite[i]), 3);
        }
        if (KeyMark[i]) KeyMark[i]->setVisible(i == position);
    }
}

void TableBase::ShakeCard(int position) {
    Sprite* card = CardSprite[position];
    // A turn to either side and back, a quarter second in all; by rotation, so it never fights
    // the fan's layout over the card's position, and a new shake starts from upright.
    card->stopActionByTag(kShakeTag);
    card->setRotation(0);
    Action* shake = Sequence::create({RotateTo::create(0.05f, -7), RotateTo::create(0.08f, 7),
                                      RotateTo::create(0.07f, -4), RotateTo::create(0.05f, 0)});
    shake->setTag(kShakeTag);
    card->runAction(shake);
}

void TableBase::SetGreenFrames(int trumpSign) {
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = game_.PlayerCard[1][i];
        if (c.Status == 0) GreenFrame[i]->setVisible(trumpSign != 0 && c.Sign == trumpSign);
    }
}

// --- The deal --------------------------------------------------------------------------------

void TableBase::DealFrom(Vec2 deckPos) {
    deckPos_ = deckPos;
    game_.TurnPlayerNo = game_.SJPlayerNo;
    game_.TurnCount = 1;
    const float y = TallScreen() ? 250.0f : 100.0f;
    for (int i = 1; i <= MyCardCount; ++i) {
        CardPos[i] = {400.0f + 125.0f * static_cast<float>(i - 1), y};
        CardSprite[i]->setTexture("PA_CardBack.png");
        CardSprite[i]->setVisible(false);
        CardSprite[i]->setPosition(CardPos[i]);
    }
    HiddenCard->setPosition(deckPos);

    const auto order = rules::DealOrder(game_.SJPlayerNo);
    for (int k = 0; k < 4; ++k) {
        const int seat = order[k];
        scheduleOnce([this, seat](float) { DealToSeat(seat); },
                     kSeatDealGap * static_cast<float>(k), DealKey(seat));
    }
    for (Sprite* panel : HandsPanel)
        panel->runAction(Sequence::create(
            {DelayTime::create(7.75f), EaseBackOut::create(ScaleTo::create(1.0f, 1.0f))}));
}

// One seat's 13 cards; the seat dealt last (the one before the leader) gets the deck itself as
// its 13th card, and its landing ends the deal.
void TableBase::DealToSeat(int seat) {
    SeatDeal deal;
    deal.layer = this;
    deal.seat = seat;
    deal.last = seat == rules::PrevSeat(game_.SJPlayerNo);
    deal.deckPos = deckPos_;
    deal.target = [this, seat](int k) { return seat == 1 ? CardPos[k] : FramePos(seat); };
    deal.deck = HiddenCard;
    deal.humanCards = CardSprite;
    deal.deckLanded = [this] { DealFinished(); };
    AnimateSeatDeal(deal);
}

// --- Cards into the trick ----------------------------------------------------------------------

void TableBase::FlyHumanCard(const rules::StepEvents& played, std::function<void()> landed) {
    const int position = played.move.position;
    const bool declaring = played.move.kind == rules::Move::Declare;
    IsCardLock = true;
    Sprite* card = CardSprite[position];
    card->setOpacity(254);
    card->setVisible(false);
    card->runAction(Sequence::create({DelayTime::create(0.5f), Place::create({kParked, kParked})}));
    MyCardCount -= 1;
    SetCardPosition();

    const CardInfo c = played.card;
    const bool trumpCard = played.trumpCard;
    if (declaring) PrepareTrumpPictures();  // the panel shows once the card has landed
    Sprite* sprite = PlayedCard[1];
    sprite->setTexture(CardFace(c));
    sprite->setTag(c.Number);
    sprite->setPosition(card->getPosition());
    sprite->runAction(Sequence::create(
        {CallFunc::create([this, trumpCard, c, declaring] {
             PlayedCardFrame[1]->setTexture(trumpCard ? kTrumpFrame : "WhiteB.png");
             PlaySound(c.Number == 10 ? "throw_veska.mp3" : "throw_card.mp3");
             if (declaring) SetGreenFrames(c.Sign);
         }),
         Spawn::create({RotateBy::create(0.5f, 180), MoveTo::create(0.5f, ThrowPos[1])}),
         CallFunc::create([landed] { landed(); })}));
    for (int i = 1; i <= 13; ++i) BlackFrame[i]->setVisible(false);
}

void TableBase::FlySeatCard(const rules::StepEvents& played, std::function<void()> shown,
                            std::function<void()> landed) {
    const int seat = played.move.seat;
    const CardInfo c = played.card;
    const bool trumpCard = played.trumpCard;
    // The card shows a second from now; a trump with its gold frame, which may have been given
    // back since the last one.
    if (played.move.kind == rules::Move::Declare)
        PrepareTrumpPictures();
    else if (trumpCard)
        Director::shared().preparePicture(kTrumpFrame);
    Sprite* sprite = PlayedCard[seat];
    sprite->setTexture(CardFace(c));
    sprite->setTag(c.Number);
    sprite->runAction(Sequence::create(
        {DelayTime::create(1.0f), Place::create(FramePos(seat)),
         CallFunc::create([this, seat, c, trumpCard, shown] {
             PlayedCardFrame[seat]->setTexture(trumpCard ? kTrumpFrame : "WhiteB.png");
             PlaySound(c.Number == 10 ? "throw_veska.mp3" : "throw_card.mp3");
             if (shown) shown();
         }),
         Spawn::create({RotateBy::create(0.5f, 180), MoveTo::create(0.5f, ThrowPos[seat])}),
         CallFunc::create([landed] { landed(); })}));
}

void TableBase::ShowHiddenCardOpening(int opener, std::function<void()> done) {
    revealPending_ = true;
    PrepareTrumpPictures();  // the panel shows 2.5 s from now
    const int owner = game_.SJPlayerNo;
    const CardInfo hidden = game_.PlayerCard[owner][game_.SJCardNo];
    const int pos = game_.SJCardNo;
    Sprite* deck = HiddenCard;
    deck->stopAllActions();
    reorderChild(deck, 5);
    deck->runAction(Sequence::create(
        {Spawn::create({RotateTo::create(0.5f, 0), MoveTo::create(0.5f, kMiddle)}),
         ScaleTo::create(0.25f, 0.0f, 1.0f),
         CallFunc::create([this, deck, owner, pos, hidden, opener] {
             deck->setTexture(CardFace(hidden));
             SJIcon->setTexture(SignIcon(hidden.Sign));
             if (owner == 1) {
                 CardSprite[pos]->setOpacity(255);
                 MyCardCount += 1;
             }
             if (opener != 1) PlaySound("hukum_open.mp3");
         }),
         EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)), MoveTo::create(0.5f, FramePos(owner)),
         Place::create({kParked, kParked}), CallFunc::create([done] { done(); })}));

    // The trump suit's icon grows in the middle and flies to the trump panel.
    Sprite* icon = SH.GetSprite(this, 0.0f, SignIcon(hidden.Sign), kMiddle, 5);
    icon->runAction(Sequence::create(
        {DelayTime::create(1.5f), EaseBackOut::create(ScaleTo::create(0.5f, 2.0f)),
         MoveTo::create(0.5f, SJPanel->getPosition()), Place::create({kParked, kParked}),
         CallFunc::create([this] { RevealTrump(); }), RemoveSelf::create()}));
}

void TableBase::PrepareTrumpPictures() {
    Director& director = Director::shared();
    for (const char* file : {"PA_SJPanel.png", "GreenF.png", kTrumpFrame})
        director.preparePicture(file);
}

// From now on the trump panel shows; the human's cards of the trump suit get green frames.
void TableBase::RevealTrump() {
    revealPending_ = false;
    if (SJPanel->isVisible()) return;
    SJPanel->setVisible(true);
    SetGreenFrames(Trump());
}

void TableBase::ShowTrickWon(const rules::StepEvents& trick, float labelDelay) {
    const rules::TrickRecord& record = trick.record;
    for (int suit = 1; suit <= 4; ++suit) {
        if (!record.tenOfSuit[suit]) continue;
        Label* mark = record.team == 1 ? VeskaMark1[suit] : VeskaMark2[suit];
        mark->setTag(1);
        ShowTagLater(mark, labelDelay);
    }

    TurnRing->setPosition(kParked, kParked);
    Label* hands = HandsLabel[record.team - 1];
    hands->setTag(hands->getTag() + 1);
    ShowTagLater(hands, labelDelay);

    CollectTrick({this, PlayedCard, HandsPanel, record.team, record.tens,
                  game_.TeamVeska1 == 4 || game_.TeamVeska2 == 4});
}
