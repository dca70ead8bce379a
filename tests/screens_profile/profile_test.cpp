/*
 * Plays the profile screen through the headless host: editing the name, choosing an avatar from
 * the scrolling grid, taking a photo from the chooser and going back to the main screen. The
 * screen reads the store when it is built, so tests write their values first and then call show().
 * Photo and avatar share one picture: a stored photo path wins, and choosing an avatar empties it.
 * The photo chooser is a single shared object that outlives the screen, so it is taken down after
 * each test. Files are written to a folder named after the running test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/director.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/platform/image_picker.h"
#include "game/screens/main_screen.h"
#include "game/screens/profile.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;
using headless::HeadlessGame;

SettingsStore& Store() {
    return SettingsStore::shared();
}

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game_.start();
        game_.wait(0.05);
        dir_ =
            std::filesystem::temp_directory_path() /
            ("veska-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Drops the shared chooser together with any listener left in it, so that the next test
        // does not meet a chooser that is still open.
        ImagePicker::destoryInstance();
        std::filesystem::remove_all(dir_);
    }
    Profile* show() {
        EXPECT_TRUE(game_.showScreen("Profile"));
        game_.wait(1.0 / 60);
        return screen();
    }
    static Profile* screen() {
        Scene* s = Director::shared().getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<Profile*>(s->getChildren().front());
    }
    void tap(const Node* n) { game_.tap(HeadlessGame::screenCentre(n)); }
    // The photo chooser, opened by a tap on the picture frame, with its avatar button.
    void chooseAvatarList(Profile* p) {
        tap(p->PictureFrame);
        game_.wait(0.5);
        ASSERT_TRUE(ImagePicker::getInstance()->isShown());
        // The button belongs to the chooser and not to the profile screen, so it is looked up by
        // its picture among the nodes shown.
        Node* avatarButton = game_.findByFile("Profile_AvtBtn.png");
        ASSERT_NE(avatarButton, nullptr);
        tap(avatarButton);
        game_.wait(0.4);
    }
    std::string writePng(const std::string& name, int w, int h) {
        Image img;
        img.width = w;
        img.height = h;
        // Four bytes a pixel, all of the same value: only the size of the picture matters to these
        // tests.
        img.rgba.assign(static_cast<std::size_t>(w * h * 4), 180);
        std::string path = (dir_ / name).string();
        EXPECT_TRUE(encodePng(img, path));
        return path;
    }
    HeadlessGame game_;
    std::filesystem::path dir_;
};

TEST_F(ProfileTest, NameFieldKeepsNineCharactersAndEmptyBecomesGuest) {
    Profile* p = show();
    EXPECT_EQ(p->NameField->getString(), "Guest");
    tap(p->NamePanel);
    ASSERT_TRUE(p->NameField->isAttached());
    // 254 marks the panel as being edited and 255 as idle. The second tap must find that mark and
    // leave the field attached.
    EXPECT_EQ(p->NamePanel->getOpacity(), 254);
    tap(p->NamePanel);  // a second tap while editing changes nothing
    EXPECT_TRUE(p->NameField->isAttached());

    // Guest has five letters, so five steps back empty the field. Of the eleven letters typed
    // next, the first nine stay.
    for (int i = 0; i < 5; ++i) p->NameField->deleteBackward();
    p->NameField->insertText("Alexandrina");
    EXPECT_EQ(p->NameField->getString(), "Alexandri");
    game_.tap({60, 60});  // outside the panel: editing ends and the name is kept
    EXPECT_FALSE(p->NameField->isAttached());
    EXPECT_EQ(p->NamePanel->getOpacity(), 255);
    EXPECT_EQ(Store().getString(key::PLAYERNAME), "Alexandri");

    tap(p->NamePanel);
    while (!p->NameField->getString().empty()) p->NameField->deleteBackward();
    game_.tap({60, 60});
    EXPECT_EQ(p->NameField->getString(), "Guest");
    EXPECT_EQ(Store().getString(key::PLAYERNAME), "Guest");
}

TEST_F(ProfileTest, AvatarListOpensWhereTheStoredAvatarIs) {
    struct Case {
        int avatar;
        float percent;
    };
    // The list opens at one of three places. By the grid's numbering, six to a row, avatars up to
    // 18 fill the first three rows and open at the top. 19 to 55 lie in rows four and five and
    // open half-way, and from 56 on the list opens at the bottom. The pairs 18 and 19, 55 and 56
    // test both borders.
    for (Case c : {Case{60, 100}, Case{3, 0}, Case{22, 50}, Case{18, 0}, Case{19, 50}, Case{25, 50},
                   Case{51, 50}, Case{55, 50}, Case{56, 100}, Case{73, 100}}) {
        SCOPED_TRACE(c.avatar);
        Store().setInt(key::PLAYERAVTARNO, c.avatar);
        Profile* p = show();
        chooseAvatarList(p);
        EXPECT_FALSE(SHOWAVATARSCREEN);
        EXPECT_FLOAT_EQ(p->AvatarPanel->getScale(), 1.3f);
        EXPECT_FLOAT_EQ(p->AvatarScroll->getScrolledPercentVertical(), c.percent);
        EXPECT_FALSE(p->NameField->isEnabled());
        int cell = Profile::CellOfAvatar(c.avatar);
        // Cells are numbered from 1 but stored from 0, hence the 1 taken off. CellOfAvatar gives 0
        // for a number that is not in the grid, so a case added here must use an avatar that is.
        EXPECT_EQ(p->Tick->getPosition(), p->Cells[cell - 1]->getPosition());
    }
}

TEST_F(ProfileTest, WhileTheListIsOpenOnlyItsCloseButtonActs) {
    Profile* p = show();
    chooseAvatarList(p);
    tap(p->BackButton);  // covered by the list: nothing happens
    tap(p->NamePanel);
    game_.wait(0.5);
    // The same screen still runs and the field is idle, so neither of the two taps got through the
    // list.
    EXPECT_EQ(screen(), p);
    EXPECT_FALSE(p->NameField->isAttached());

    tap(p->AvatarClose);
    game_.wait(0.3);
    EXPECT_EQ(p->AvatarPanel->getScale(), 0.0f);
    EXPECT_EQ(p->AvatarBG->getOpacity(), 0);
    EXPECT_TRUE(p->NameField->isEnabled());
}

TEST_F(ProfileTest, ChoosingCell27StoresAvatar52AndDropsThePhoto) {
    std::string photo = writePng("me.png", 100, 100);
    Store().setString(key::PLAYERIMAGEPATH, photo);
    Store().setInt(key::PLAYERAVTARNO, 22);  // opens half-way down, where cell 27 shows
    Profile* p = show();
    EXPECT_EQ(p->Picture->getFile(), photo);
    chooseAvatarList(p);
    // Index 26 is cell 27. Avatar numbers jump from 25 to 51 after cell 25, so this cell carries
    // 27 + 25 = 52.
    Button* cell = p->Cells[26];
    EXPECT_EQ(cell->getTag(), 52);
    tap(cell);
    EXPECT_EQ(Store().getInt(key::PLAYERAVTARNO), 52);
    EXPECT_EQ(Store().getString(key::PLAYERIMAGEPATH), "");
    EXPECT_EQ(p->Picture->getFile(), "PA_PlayerIcon_52.png");
    // The photo, 100 wide, was shown enlarged. Its scale must not be left on the avatar that takes
    // its place.
    EXPECT_FLOAT_EQ(p->Picture->getScale(), 1.0f);
    EXPECT_EQ(p->Tick->getPosition(), cell->getPosition());
    EXPECT_FLOAT_EQ(p->AvatarPanel->getScale(), 1.3f);  // the list stays open
}

TEST_F(ProfileTest, AvatarGridLayout) {
    Profile* p = show();
    struct Case {
        int cell, avatar;
        float x, y;
    };
    // Columns are 225 apart from x 112.5 and rows 210 apart going down from y 1575. Cell 26 is the
    // second in the fifth row: 112.5 + 225 = 337.5 and 1575 - 4 * 210 = 735.
    for (Case c :
         {Case{1, 1, 112.5f, 1575}, Case{6, 6, 1237.5f, 1575}, Case{7, 7, 112.5f, 1365},
          Case{25, 25, 112.5f, 735}, Case{26, 51, 337.5f, 735}, Case{48, 73, 1237.5f, 105}}) {
        SCOPED_TRACE(c.cell);
        Button* b = p->Cells[c.cell - 1];
        EXPECT_EQ(b->getTag(), c.avatar);
        EXPECT_EQ(b->getPosition(), (Vec2{c.x, c.y}));
        EXPECT_EQ(Profile::AvatarOfCell(c.cell), c.avatar);
        EXPECT_EQ(Profile::CellOfAvatar(c.avatar), c.cell);
    }
    // 40 lies in the gap between 25 and 51, so no cell shows it and the answer is 0.
    EXPECT_EQ(Profile::CellOfAvatar(40), 0);
}

TEST_F(ProfileTest, PhotoFromTheChooserIsStoredAndShown197Wide) {
    std::string photo = writePng("camera.png", 394, 250);
    std::string broken = (dir_ / "broken.png").string();
    std::FILE* f = std::fopen(broken.c_str(), "w");
    std::fputs("no picture here", f);
    std::fclose(f);

    struct Case {
        std::string delivered;
        std::string stored;
        std::string shown;
    };
    // The order matters: the empty and the broken delivery leave the path empty, so avatar 1 stays
    // on show, and the good photo comes last because the screen built after the loop must find it
    // stored.
    for (const Case& c : {Case{"", "", "PA_PlayerIcon_1.png"},
                          Case{broken, "", "PA_PlayerIcon_1.png"}, Case{photo, photo, photo}}) {
        SCOPED_TRACE(c.delivered);
        Profile* p = show();
        tap(p->PictureFrame);
        game_.wait(0.5);
        ASSERT_TRUE(game_.host().deliverPhoto(c.delivered));
        // The delivered path is looked at only after a frame has passed.
        game_.wait(1.0 / 60);
        EXPECT_EQ(Store().getString(key::PLAYERIMAGEPATH), c.stored);
        EXPECT_EQ(p->Picture->getFile(), c.shown);
        if (c.shown == photo) {
            EXPECT_FLOAT_EQ(p->Picture->getContentSize().width * p->Picture->getScale(), 197.0f);
            EXPECT_EQ(Store().getInt(key::PLAYERAVTARNO), 1);  // the list still marks it
        }
    }
    // Later screens show the stored photo too.
    Profile* again = show();
    EXPECT_EQ(again->Picture->getFile(), photo);
    EXPECT_FLOAT_EQ(again->Picture->getScale(), 0.5f);
}

// The data folder keeps the current photo only: a new photo or an avatar deletes the copy of
// the one before, but a picture the player keeps outside the data folder is never touched.
TEST_F(ProfileTest, OnlyTheCurrentPhotoStaysInTheDataFolder) {
    const std::filesystem::path photos =
        std::filesystem::path(FileUtils::shared().writablePath()) / "photos";
    std::filesystem::create_directories(photos);
    auto saved = [&](const std::string& name) {
        Image img{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 90)};
        std::string path = (photos / name).string();
        EXPECT_TRUE(encodePng(img, path));
        return path;
    };
    const std::string first = saved("first.png"), second = saved("second.png");
    const std::string outside = writePng("mine.png", 40, 40);
    // Hands over one picture the way a player would, on a new profile screen, and checks that its
    // path became the stored one. Every call thus replaces the photo of the call before.
    auto deliver = [&](const std::string& path) {
        Profile* p = show();
        tap(p->PictureFrame);
        game_.wait(0.5);
        ASSERT_TRUE(game_.host().deliverPhoto(path));
        game_.wait(1.0 / 60);
        EXPECT_EQ(Store().getString(key::PLAYERIMAGEPATH), path);
    };
    deliver(first);
    deliver(second);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    // Replacing second.png deletes it, as it lay in the photos folder. Replacing this outside
    // picture by third.png next must leave the file where it is.
    deliver(outside);
    EXPECT_FALSE(std::filesystem::exists(second));
    deliver(saved("third.png"));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "not ours to delete";
    // Choosing an avatar lets the photo go too.
    Profile* p = show();
    chooseAvatarList(p);
    game_.wait(0.5);
    tap(p->Cells[1]);
    EXPECT_EQ(Store().getString(key::PLAYERIMAGEPATH), "");
    EXPECT_FALSE(std::filesystem::exists(photos / "third.png"));
}

TEST_F(ProfileTest, PhotoReportedAfterTheScreenIsGoneIsHarmless) {
    std::string photo = writePng("late.png", 50, 50);
    Profile* p = show();
    tap(p->PictureFrame);
    game_.wait(0.5);
    game_.tap({5, 5});  // outside the chooser's panel: it closes, the listener stays
    game_.wait(0.3);
    ASSERT_TRUE(game_.showScreen("MainScreen"));
    game_.wait(0.5);
    // Whether the delivery is accepted does not matter and is not checked. The profile screen that
    // asked is gone, so the path must reach neither it nor the store.
    game_.host().deliverPhoto(photo);
    game_.wait(0.1);
    EXPECT_EQ(Store().getString(key::PLAYERIMAGEPATH), "");
}

TEST_F(ProfileTest, BackReturnsToANewMainScreen) {
    // Opened from the main screen's player panel, as the player does.
    Scene* first = Director::shared().getRunningScene();
    auto* home = dynamic_cast<MainScreen*>(first->getChildren().front());
    ASSERT_NE(home, nullptr);
    // Gives the tutorial offer time to open fully, since it would otherwise cover the player
    // panel.
    game_.wait(1.0);
    tap(home->SkipButton);  // a fresh install's tutorial offer
    game_.wait(0.3);
    tap(home->PlayerPanel);
    game_.wait(0.1);
    Profile* p = screen();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Director::shared().sceneStack().size(), 2u);

    tap(p->NamePanel);
    while (!p->NameField->getString().empty()) p->NameField->deleteBackward();
    p->NameField->insertText("Mira");
    tap(p->BackButton);  // ends editing first, then leaves
    // Read with no wait after the tap: flag, lock and name are all set within the tap itself,
    // before the screen changes. The lock is what makes the second tap below do nothing.
    EXPECT_TRUE(ShopReturn);
    EXPECT_TRUE(p->TouchLock);
    EXPECT_EQ(Store().getString(key::PLAYERNAME), "Mira");
    tap(p->BackButton);  // a second tap while leaving does nothing more
    game_.wait(0.6);
    Scene* running = Director::shared().getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->screenName(), "MainScreen");
    // The old main screen beneath is not shown again: a new one is built and the stack shrinks to
    // one scene. Being new, it reads the changed name, which the search for the text confirms.
    EXPECT_NE(running, first);
    EXPECT_EQ(Director::shared().sceneStack().size(), 1u);
    EXPECT_NE(game_.findByText("Mira"), nullptr);
}

TEST_F(ProfileTest, StatisticsShowTheStoredCounts) {
    Store().setInt(key::GAMEPLAYED, 7);
    Store().setInt(key::GAMEWON, 123);
    Store().setInt(key::TOTALCOINS, 1234567890);
    Profile* p = show();
    // Counts are padded to two digits, so 7 becomes 07 while 123 stays as it is.
    EXPECT_EQ(p->PlayedLabel->getString(), "07");
    EXPECT_EQ(p->WonLabel->getString(), "123");
    EXPECT_EQ(p->CoinsLabel->getString(), "1234567890");
    // The label may take 200 units and is shrunk when its text is wider. The extra 0.01 allows for
    // rounding in the product.
    EXPECT_LE(p->CoinsLabel->getContentSize().width * p->CoinsLabel->getScale(), 200.01f);
}

}  // namespace
