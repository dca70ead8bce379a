#include "engine/ui/label.h"

#include <functional>

#include "engine/text/text_layout.h"
#include "tests/engine_ui/ui_fixture.h"

namespace engine::testing {
namespace {

using LabelTest = UiTest;

// What a label of this text and style measures, laid out afresh.
Size Measured(const Label* label) {
    return layoutText(label->getString(), label->style()).contentSize;
}

struct Change {
    const char* what;
    std::function<void(Label*)> apply;
};

// A label is laid out when it is drawn or asked its size: whatever was changed in between, the
// answer is the one a label laid out at every change would give.
TEST_F(LabelTest, ASizeAskedAnswersWhatTheTextAndStyleMeasureThen) {
    const Change string{"longer text", [](Label* l) { l->setString("A longer line of text"); }};
    const Change lines{"two lines", [](Label* l) { l->setString("two\nlines"); }};
    const Change bold{"bold", [](Label* l) { l->enableBold(); }};
    const Change outline{"outline", [](Label* l) { l->enableOutline({0, 0, 0, 255}, 4); }};
    const Change shadow{"shadow", [](Label* l) { l->enableShadow({0, 0, 0, 255}, {3, -3}); }};
    const Change plain{"effects off", [](Label* l) { l->disableEffects(); }};
    const Change box{"a box", [](Label* l) { l->setDimensions(400, 120); }};
    const Change centred{"centred", [](Label* l) {
                             l->setAlignment(TextHAlign::Center, TextVAlign::Center);
                         }};
    const Change colour{"colour", [](Label* l) { l->setTextColor({200, 10, 10, 255}); }};
    const Change empty{"no text", [](Label* l) { l->setString(""); }};
    const struct {
        const char* name;
        std::vector<Change> changes;
    } cases[] = {
        {"as made", {}},
        {"text", {string}},
        {"text then style", {string, bold, outline}},
        {"style then text", {outline, shadow, lines}},
        {"effects on and off", {bold, outline, plain}},
        {"box and alignment", {box, centred, string}},
        {"colour only", {colour}},
        {"emptied and filled", {empty, lines}},
        {"emptied last", {string, empty}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One label asked only at the end, one asked after every change.
        Label* late = Label::createWithTTF("Score", kSansFont, 40);
        Label* asked = Label::createWithTTF("Score", kSansFont, 40);
        scene->addChild(late);
        scene->addChild(asked);
        EXPECT_EQ(asked->getContentSize(), Measured(asked));
        for (const Change& change : c.changes) {
            SCOPED_TRACE(change.what);
            change.apply(late);
            change.apply(asked);
            EXPECT_EQ(asked->getContentSize(), Measured(asked));
        }
        EXPECT_EQ(late->getContentSize(), Measured(late));
        EXPECT_EQ(late->getContentSize(), asked->getContentSize());
        EXPECT_EQ(late->layout().glyphs.size(), asked->layout().glyphs.size());
        late->removeFromParent();
        asked->removeFromParent();
    }
}

// The transform and the box read the size too: a centred label that was never asked its size
// is placed by the text it has now, and a size set by hand holds until the text changes.
TEST_F(LabelTest, BoxesAndHandSetSizesFollowTheLatestChange) {
    Label* label = Label::createWithTTF("Hi", kSansFont, 40);
    label->setPosition(500, 400);
    scene->addChild(label);
    label->setString("A much longer greeting");
    const Size wide = Measured(label);
    Rect box = label->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, wide.width);
    EXPECT_FLOAT_EQ(box.midX(), 500);
    EXPECT_FLOAT_EQ(box.midY(), 400);
    Vec2 corner = label->nodeToParentTransform().apply({0, 0});
    EXPECT_FLOAT_EQ(corner.x, 500 - wide.width / 2);

    label->enableBold();  // pending again, then replaced by hand before anyone asks
    label->setContentSize({10, 20});
    EXPECT_EQ(label->getContentSize(), (Size{10, 20}));
    label->setTextColor({1, 2, 3, 255});  // moves nothing
    EXPECT_EQ(label->getContentSize(), (Size{10, 20}));
    label->setString("Bye");
    EXPECT_EQ(label->getContentSize(), Measured(label));
    EXPECT_NE(label->getContentSize(), (Size{10, 20}));
}

}  // namespace
}  // namespace engine::testing
