/*
 * Edits a TextField through keyboard calls and taps, and checks its text, its events and when it
 * asks for the keyboard. Two records run side by side: heard holds what the field's listener is
 * told, and keyboard holds the on and off requests sent to a hook that belongs to the class, not
 * to one field. One field at a time can be attached, and input reaches only that one, so a test
 * has to attach before its typing counts.
 */
#include "engine/ui/text_field.h"

#include "tests/engine_ui/ui_fixture.h"

namespace engine::testing {
namespace {

using E = TextFieldEvent;

class TextFieldTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        TextField::setKeyboardHook([this](bool on) { keyboard.push_back(on); });
        field = TextField::create("Your name", kSansFont, 44);
        field->setPosition(1000, 760);
        field->addEventListener([this](TextField* f, E e) {
            EXPECT_EQ(f, field);
            heard.push_back(e);
        });
        scene->addChild(field);
    }
    void TearDown() override {
        // The scene is torn down while the hook is still set, so a field left attached can give
        // the keyboard up. The hook is cleared afterwards because it holds a pointer to this
        // fixture, which is about to go away.
        UiTest::TearDown();
        TextField::setKeyboardHook(nullptr);
    }
    TextField* field = nullptr;
    std::vector<E> heard;
    std::vector<bool> keyboard;
};

TEST_F(TextFieldTest, LengthLimitCountsCharactersNotBytes) {
    struct Case {
        const char* name;
        int max;
        std::vector<std::string> typed;
        std::string expected;
    };
    // Limits count code points: "aÖ😀b" is 1 + 2 + 4 + 1 = 8 bytes but 4 characters, so the "c" is
    // cut. A limit of 0 means none. Some literals are split because a hex escape would otherwise
    // take in the following letter, as in \x01c; the lone \xc3 starts a two-byte character that
    // never finishes.
    const Case cases[] = {
        {"letters with diacritics", 3, {"ÅÄÖÜ"}, "ÅÄÖ"},
        {"emoji take one place each", 2, {"😀😀😀"}, "😀😀"},
        {"limit across several inserts", 9, {"Guest", "12345"}, "Guest1234"},
        {"mixed widths", 4, {"a", "Ö", "😀", "bc"}, "aÖ😀b"},
        {"no limit", 0, {"a long name indeed"}, "a long name indeed"},
        {"control characters dropped",
         5,
         {"a\tb\x01"
          "c\x7f"},
         "abc"},
        {"bytes that are not text dropped",
         5,
         {"a\xff"
          "b\xc3"},
         "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setString("");
        field->setMaxLength(c.max);
        // From the second case on the field is already attached, and the call must still return
        // true.
        ASSERT_TRUE(field->attachWithIME());
        for (const auto& t : c.typed) field->insertText(t);
        EXPECT_EQ(field->getString(), c.expected);
        // Skipped for 0, where any text would be longer than the limit.
        if (c.max > 0) {
            EXPECT_LE(field->characterCount(), static_cast<std::size_t>(c.max));
        }
    }
}

TEST_F(TextFieldTest, EditingReportsAttachInsertDeleteDetach) {
    field->setMaxLength(9);
    field->attachWithIME();
    field->insertText("ÅÄ");
    field->deleteBackward();  // takes the whole two-byte "Ä"
    EXPECT_EQ(field->getString(), "Å");
    field->deleteBackward();
    field->deleteBackward();  // nothing left: no event
    field->insertText("");    // nothing typed: no event
    field->detachWithIME();
    field->detachWithIME();  // not attached any more: no event
    // Two letters inserted in one call make one Insert, and each of the two deletes that found a
    // letter makes one Delete.
    EXPECT_EQ(heard, (std::vector<E>{E::Attach, E::Insert, E::Delete, E::Delete, E::Detach}));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, TypingIntoAFullFieldChangesNothing) {
    field->setMaxLength(2);
    field->attachWithIME();
    field->insertText("ab");
    heard.clear();
    // An insert of which nothing fits counts as no edit, so it sends no event.
    field->insertText("c");
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_TRUE(heard.empty());
}

TEST_F(TextFieldTest, ReturnKeyEndsEditing) {
    field->attachWithIME();
    // The text before the line break is inserted, the break detaches the field, and "cd" is
    // dropped.
    field->insertText("ab\ncd");
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(heard, (std::vector<E>{E::Attach, E::Insert, E::Detach}));
}

TEST_F(TextFieldTest, InputOnlyReachesTheFieldThatOwnsTheKeyboard) {
    // The field was never attached, so both calls must pass without any effect or event.
    field->insertText("x");
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "");
    EXPECT_TRUE(heard.empty());
}

TEST_F(TextFieldTest, TapOnTheFieldAttachesAndTapElsewhereDetaches) {
    auto* catcher = make<TouchCatcher>();
    // Added after the field, so it needs the lower order -1 to lie below it.
    scene->addChild(catcher, -1);
    tap({1000, 760});
    EXPECT_TRUE(field->isAttached());
    EXPECT_EQ(TextField::focused(), field);
    EXPECT_EQ(catcher->began, 0);  // the field took that tap
    tap({1000, 760});              // tapping again changes nothing
    tap({200, 200});
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(TextField::focused(), nullptr);
    EXPECT_EQ(catcher->began, 1);  // and the tap elsewhere still reached the screen
    EXPECT_EQ(heard, (std::vector<E>{E::Attach, E::Detach}));
    // The second tap on the field sent no further request to the hook.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, EmptyFieldWithoutPlaceholderCanStillBeTapped) {
    field->setPlaceholder("");
    field->setString("");
    // With no text at all there is nothing to give the field a size, yet a tap at its position
    // must still hit it.
    tap({1000, 760});
    EXPECT_TRUE(field->isAttached());
}

TEST_F(TextFieldTest, TouchSizeWidensTheTappableArea) {
    // A name panel larger than the text: taps anywhere on it belong to the field.
    field->setString("Al");
    field->setTouchSize({600, 120});
    Rect area = field->touchRect();
    // The touch area is in the field's own coordinates, so the points are converted to screen ones
    // before tapping. They lie 5 units either side of its left edge.
    Vec2 nearEdge = field->convertToWorldSpace({area.minX() + 5, area.midY()});
    Vec2 beyond = field->convertToWorldSpace({area.minX() - 5, area.midY()});
    tap(nearEdge);
    EXPECT_TRUE(field->isAttached());
    tap(nearEdge);
    tap(beyond);
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(heard, (std::vector<E>{E::Attach, E::Detach}));
}

TEST_F(TextFieldTest, OneFieldOwnsTheKeyboardAtATime) {
    auto* other = TextField::create("", kSansFont, 44);
    std::vector<E> otherHeard;
    other->addEventListener([&](TextField*, E e) { otherHeard.push_back(e); });
    scene->addChild(other);
    field->attachWithIME();
    // Taking the keyboard detaches the previous owner, which hears Detach without any call being
    // made on it.
    other->attachWithIME();
    EXPECT_EQ(TextField::focused(), other);
    EXPECT_EQ(heard, (std::vector<E>{E::Attach, E::Detach}));
    EXPECT_EQ(otherHeard, (std::vector<E>{E::Attach}));
}

TEST_F(TextFieldTest, DisabledFieldIgnoresTapsAndInput) {
    field->attachWithIME();
    field->setEnabled(false);  // gives the keyboard up
    EXPECT_FALSE(field->isAttached());
    // A refused attach returns false and sends no event, which is why heard below ends with the
    // Detach from disabling.
    EXPECT_FALSE(field->attachWithIME());
    tap({1000, 760});
    field->insertText("x");
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(heard, (std::vector<E>{E::Attach, E::Detach}));
    field->setEnabled(true);
    tap({1000, 760});
    EXPECT_TRUE(field->isAttached());
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileEmpty) {
    EXPECT_EQ(field->getString(), "");
    // The field's own getString gives what was entered. The base class one gives what is
    // displayed, which is the placeholder while the entry is empty.
    EXPECT_EQ(field->Label::getString(), "Your name");
    field->setString("Guest");
    EXPECT_EQ(field->Label::getString(), "Guest");
    EXPECT_EQ(field->describeText(), "Guest");
    field->setMaxLength(3);
    field->setString("ÅÄÖÜ");  // set by the game: cut the same way
    EXPECT_EQ(field->getString(), "ÅÄÖ");
}

TEST_F(TextFieldTest, LeavingTheScreenGivesTheKeyboardUpQuietly) {
    field->attachWithIME();
    heard.clear();
    // The listener hears nothing, but the hook is still told to hide the keyboard. The field is
    // not used after this line, as the scene may have held the last reference to it.
    field->removeFromParent();
    EXPECT_EQ(TextField::focused(), nullptr);
    EXPECT_EQ(keyboard.back(), false);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TextFieldTest, CaretIsDrawnWhileAttached) {
    // Both frames draw the same text, so the one extra quad can only be the caret.
    field->setString("Ab");
    Director::shared().drawFrame();
    std::size_t idle = Director::shared().lastQueue().quadCount();
    field->attachWithIME();
    Director::shared().drawFrame();
    EXPECT_EQ(Director::shared().lastQueue().quadCount(), idle + 1);
}

}  // namespace
}  // namespace engine::testing
