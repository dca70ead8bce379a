// The table's comforts, each turned on in the options panel: the game speed (Fast runs the
// table's clock twice as fast, and a tap then skips the wait for the result), the view of the
// last trick (a tap on the trick area shows its four cards by seat, who led and who won, and the
// game waits until the next tap), and the cut mode hint (a note when the card played now
// declares trump). With every option at its first choice the table plays as it always did.

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/game/play_area.h"
#include "game/screens/navigation.h"
#include "game/screens/options_panel.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/text_rooms.h"

using namespace engine;

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
// The last trick's view on "MsgPop.png": the cards where the seats sit, a caption under each.
constexpr Vec2 kViewCardAt[5] = {{}, {600, 300}, {330, 440}, {600, 570}, {870, 440}};
constexpr float kViewCardScale = 0.72f;
constexpr int kCaptionWidth = 240;

}  // namespace

void PlayArea::onEnter() {
    TableBase::onEnter();
    ApplySpeed();
}

bool PlayArea::Fast() const {
    return OptionValue(key::OPTSPEED) == 1;
}

void PlayArea::ApplySpeed() {
    if (Scene* scene = getScene()) scene->setSpeed(Fast() ? 2 : 1);
}

// --- Result ------------------------------------------------------------------------------------

void PlayArea::PushResult() {
    if (ResultPushed) return;
    ResultPushed = true;
    ResultWaiting = false;
    unscheduleUpdate();
    PushScene(CreateResultScene(), 0.25f);
}

// --- The last trick ----------------------------------------------------------------------------

void PlayArea::RecordTrickCard(const rules::StepEvents& played) {
    if (!played.applied) return;
    if (played.move.kind != rules::Move::Play && played.move.kind != rules::Move::Declare) return;
    if (trick_.count == 0) trick_.leader = played.move.seat;
    trick_.card[played.move.seat] = played.card;
    ++trick_.count;
    if (played.trickEnded) {
        trick_.winner = played.winner;
        lastTrick_ = trick_;
        trick_ = {};
    }
}

bool PlayArea::LastTrickTap(Vec2 p) {
    if (LastTrickShown()) {
        HideLastTrick();
        return true;
    }
    if (OptionValue(key::OPTLASTTRICK) != 1 || lastTrick_.winner == 0) return false;
    if (!TrickArea().contains(p)) return false;
    ShowLastTrick();
    return true;
}

void PlayArea::ShowLastTrick() {
    if (!LastTrickPanel) {
        LastTrickDim = SH.GetSprite(this, 1.0f, "MsgBG.png", {1024, 768}, 12);
        LastTrickPanel = SH.GetSprite(this, 1.0f, "MsgPop.png", {1024, 768}, 12);
        Label* title = SH.GetLabel(LastTrickPanel, "Last Trick", "COINY-REGULAR.TTF", kWhite,
                                   {600, 780}, 90);
        title->enableShadow({0, 0, 0, 200}, {2, -2});
        SH.FitText(title, room::kPopupTitle);
        for (int seat = 1; seat <= 4; ++seat) {
            LastTrickCard[seat] = SH.GetSprite(LastTrickPanel, kViewCardScale, "PA_CardBack.png",
                                               kViewCardAt[seat]);
            LastTrickCaption[seat] =
                SH.GetLabel(LastTrickPanel, "", "LilitaOne-Regular.ttf", kWhite,
                            kViewCardAt[seat] - Vec2{0, 118}, 40);
            LastTrickCaption[seat]->enableOutline({0, 0, 0, 255}, 1);
        }
        LastTrickWinner =
            SH.GetLabel(LastTrickPanel, "", "COINY-REGULAR.TTF", kWhite, {600, 105}, 50);
        LastTrickWinner->enableOutline({0, 0, 0, 255}, 1);
    }
    const TrickSeen& t = lastTrick_;
    for (int seat = 1; seat <= 4; ++seat) {
        LastTrickCard[seat]->setTexture(CardFace(t.card[seat]));
        LastTrickCard[seat]->setOpacity(seat == t.winner ? 255 : 200);
        std::string caption = NameLabel[seat]->getString();
        if (seat == t.leader) caption += " led";
        LastTrickCaption[seat]->setString(caption);
        SH.SetFontScale(LastTrickCaption[seat], kCaptionWidth, 1);
    }
    const std::string winner = NameLabel[t.winner]->getString();
    LastTrickWinner->setString(t.winner == 1 ? "You won this hand" : winner + " won this hand");
    SH.FitText(LastTrickWinner, {80, 62, 1040, 86});
    LastTrickDim->setOpacity(255);
    LastTrickDim->setVisible(true);
    LastTrickPanel->setVisible(true);
    // The game waits while the player looks: the table's clock stands still.
    if (Scene* scene = getScene()) {
        speedBeforeView_ = scene->speed();
        scene->setSpeed(0);
    }
}

void PlayArea::HideLastTrick() {
    if (!LastTrickPanel) return;
    LastTrickPanel->setVisible(false);
    LastTrickDim->setVisible(false);
    if (Scene* scene = getScene()) scene->setSpeed(speedBeforeView_);
}

// --- Cut mode hint -----------------------------------------------------------------------------

void PlayArea::ShowCutHint() {
    if (OptionValue(key::OPTCUTHINT) != 1) return;
    if (!CutHint) {
        // Right of the player's frame, clear of the trick and of the opponents' panel.
        CutHint = Label::createWithTTF("No card of the suit led:\n\nthe card you play now\n\n"
                                       "declares trump",
                                       "COINY-REGULAR.TTF", 44, {0, 0}, TextHAlign::Center,
                                       TextVAlign::Center);
        CutHint->enableOutline({0, 0, 0, 255}, 1);
        CutHint->setPosition(1420, 560);
        addChild(CutHint, 3);
        SH.FitText(CutHint, {1140, 455, 460, 210});
    }
    CutHint->setVisible(true);
}

// --- Keyboard play -----------------------------------------------------------------------------

bool PlayArea::KeyboardPlay(KeyCode key) {
    const bool enter = key == KeyCode::Enter, back = key == KeyCode::Back;
    if (LastTrickShown()) {
        if (enter || back) HideLastTrick();
        return enter || back;
    }
    switch (WaitingFor()) {
        case Waiting::Quit:
            if (!enter && !back) return false;
            TapAt(enter ? QuitYesPoint() : QuitNoPoint());
            return true;
        case Waiting::OpenOrFuse:
            if (!enter && !back) return false;
            TapAt(enter ? OpenButtonPoint() : FuseButtonPoint());
            return true;
        case Waiting::RedealOffer:
            if (!enter && !back) return false;
            TapAt(enter ? RedealWatchPoint() : RedealCancelPoint());
            return true;
        case Waiting::CardTap:
        case Waiting::HideTap:
        case Waiting::DeclareTap:
            break;
        default:
            return false;
    }
    if (back) return false;
    return KeyChoosesCard(key, LegalCardTaps());
}
