/*
 * Shows the rules text on a scaled card and pops itself off the scene stack when closed. init()
 * lays out the card and fits the text from Text() into a fixed room. The close button and the back
 * key both end in Leave(), guarded by TouchLock so that the screen is popped only once.
 */
#include "game/screens/rules_screen.h"

#include "game/app/globals.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"

using namespace engine;

namespace {

// On the content layer, drawn 1.4 times about the screen's middle like the store's and the
// profile's: the box "Shop_Box.png" spans x 334 to 1714 and y 328 to 1208, inside its frame
// from 374 to 1674 and 368 to 1168; the title stands on the plate at the top (down to 1084).
constexpr Vec2 kTitleAt{1025, 1140};
constexpr Vec2 kCloseAt{1620, 1120};
// Lines wrap at 1220, which leaves 10 units free on either side of the 1240 wide room.
constexpr float kBodyWidth = 1220;
// Spans x 404 to 1644 and y 384 to 1074: 30 units inside the frame at the sides, 16 above its
// lower edge and 10 below the title plate.
constexpr Rect kBodyRoom{404, 384, 1240, 690};

}  // namespace

Scene* RulesScreen::createScene() {
    return MakeScreenScene<RulesScreen>();
}

// Returns one string literal, with a blank line between paragraphs; it lives as long as the
// program and is not to be freed.
const char* RulesScreen::Text() {
    return "You and your partner at the top play against the two players on your sides. The "
           "four tens are the Veska cards. A game ends when all four tens are won and one "
           "team holds three or four of them, or, at two tens each, when a team has won seven "
           "hands.\n\n"
           "Cards rank ace, king, queen, jack, 10, 9 down to 2. Play a card of the suit led "
           "when you have one; when you have none, any card may be played. The highest card of "
           "the suit led wins the hand, unless a trump that is known was played: then the "
           "highest such trump wins.\n\n"
           "Hidden trump: the winner of the first-turn draw hides one card face down, and its "
           "suit is trump. A player who cannot follow suit may open it, and from then on the "
           "trump counts for everyone, or throw a fuse: play any card and leave it hidden.\n\n"
           "Cut mode: no card is hidden. The first player who cannot follow suit declares trump "
           "with the card they play.";
}

bool RulesScreen::init() {
    if (!InitScreen()) return false;

    Background = SH.GetSprite(this, 1.0f, "PA_BG.jpg", {1024, 768});
    ContentLayer = Layer::create();
    ContentLayer->setScale(1.4f);
    addChild(ContentLayer);
    SH.GetSprite(ContentLayer, 1.0f, "Shop_Box.png", {1024, 768});

    Title = SH.GetLabel(ContentLayer, "How to play", style::kCoiny, style::kWhite, kTitleAt, 80);
    Title->enableShadow(style::kTitleShadow, {2, -2});
    CloseButton = SH.GetSprite(ContentLayer, 1.0f, "Shop_BackBtn.png", kCloseAt);

    // Only the width is fixed; the height of 0 leaves the number of lines open, and FitText below
    // deals with the room's height.
    Body = Label::createWithTTF(Text(), style::kLilita, 36, {kBodyWidth, 0}, TextHAlign::Left,
                                TextVAlign::Top);
    Body->setPosition(kBodyRoom.midX(), kBodyRoom.midY());
    ContentLayer->addChild(Body);
    SH.FitText(Body, kBodyRoom);
    return true;
}

bool RulesScreen::onTouchBegan(Touch& touch) {
    // The button is placed in the scaled layer, so the touch is converted into that layer first.
    if (!TouchLock && Hit(CloseButton, TouchIn(ContentLayer, touch))) {
        ButtonPress(CloseButton);
        PlayTap();
        Leave();
    }
    return true;
}

void RulesScreen::onKeyReleased(KeyCode key) {
    if (key == KeyCode::Back && !TouchLock) Leave();
}

void RulesScreen::Leave() {
    // Locked before the pop: a tap and a back key in quick succession would otherwise pop the
    // screen beneath as well.
    TouchLock = true;
    PopScene();
}
