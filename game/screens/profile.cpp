/*
 * Shows and edits the player's name and picture beside the stored statistics, and holds the static
 * helpers that draw the same picture elsewhere. init() builds the card and the closed avatar list
 * from the settings store; the store is written again when name editing ends, an avatar cell is
 * released, a photo is accepted or the screen is left. A stored photo path wins over the avatar
 * number, so picking an avatar has to clear the path. Two states have no flag of their own: the
 * avatar panel's scale tells whether the list is open, and the name panel's opacity whether the
 * name is being edited.
 */
#include "game/screens/profile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/platform/image_picker.h"
#include "game/screens/navigation.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"

using namespace engine;

namespace {

constexpr int kStatWidth = 200;
// The name field at x 995 on its plate keeps as far from the plate's left end as from the
// pencil drawn at its right end.
constexpr int kNameWidth = 430;

// The name panel's opacity tells whether the name is being edited.
constexpr std::uint8_t kNameIdle = 255;
// One step below full opacity: the eye sees no difference, but onTouchBegan can tell the two
// states apart.
constexpr std::uint8_t kNameEditing = 254;

// The avatar grid: 6 columns of 225 × 210 cells, 8 rows, the first row at the top.
constexpr int kColumns = 6;
constexpr float kCellWidth = 225, kCellHeight = 210;
// The view is 690 high over 1680 of content, so the list scrolls through 990 units and shows a
// little over three rows at a time.
constexpr Size kListView{1355, 690};
// 6 × 225 by 8 × 210; a change to the cell size or the number of cells must be carried over here
// and into CellPosition.
constexpr Size kListInner{1350, 1680};

SettingsStore& Store() {
    return SettingsStore::shared();
}

std::string AvatarFile(int avatar) {
    return "PA_PlayerIcon_" + std::to_string(avatar) + ".png";
}

// A stored avatar without a cell (a damaged settings file) shows the first avatar.
int ShownAvatar(int stored) {
    return Profile::CellOfAvatar(stored) != 0 ? stored : 1;
}

}  // namespace

// --- Player picture
// -------------------------------------------------------------------------------

ClippingNode* Profile::BuildFrameClip(Sprite* frame) {
    Sprite* stencil = Sprite::create("PA_PlayerFrame.png");
    stencil->setScale(0.85f);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(false);
    clip->setAlphaThreshold(0);
    // The clip becomes a child of the frame, so its position is in the frame's own coordinates.
    clip->setPosition(SH.GetMid(frame));
    frame->addChild(clip);
    return clip;
}

PlayerPictureParts Profile::BuildPlayerPicture(Sprite* frame) {
    PlayerPictureParts parts;
    parts.clip = BuildFrameClip(frame);
    // The picture starts without a texture. It must already hang in the clip when
    // ShowPhotoOrAvatar runs, because MaskedByItsPicture finds the clip through the picture's
    // parent.
    parts.picture = SH.GetSprite(parts.clip);
    ShowPhotoOrAvatar(parts.picture, Store().getString(key::PLAYERIMAGEPATH),
                      ShownAvatar(Store().getInt(key::PLAYERAVTARNO)));
    return parts;
}

bool Profile::ShowPhoto(Sprite* picture, const std::string& path) {
    if (path.empty()) return false;
    TextureCache& cache = TextureCache::shared();
    Texture* cached = cache.find(path);
    // A placeholder under this path counts as a miss, so the file is decoded again instead of the
    // placeholder being shown.
    if (!cached || cached->isPlaceholder()) {
        // Decoded here, once: an unreadable photo must not reach the picture cache as a
        // placeholder, and the caller decides what to show instead.
        std::string error;
        std::optional<Image> image = decodeImageFile(path, {}, &error);
        if (!image || image->empty()) {
            std::fprintf(stderr, "[profile] the photo cannot be shown: %s\n", error.c_str());
            return false;
        }
        // Only the longer side decides: a 4000 × 3000 photo is shrunk, an 800 × 600 one keeps its
        // size.
        if (std::max(image->width, image->height) > kPhotoSide) {
            *image = scaleDown(*image, kPhotoSide);
        }
        // The pixels are handed over by move, so `image` is spent after this call.
        cache.add(path, image->width, image->height, std::move(image->rgba));
    }
    picture->setTexture(path);  // from the cache
    // Read after setTexture, as the scale depends on the new picture's width: 1024 wide gives 197
    // / 1024, about 0.19. Height plays no part, and a width of 0 falls back to scale 1 instead of
    // dividing by zero.
    float width = picture->getContentSize().width;
    picture->setScale(width > 0 ? kPhotoWidth / width : 1.0f);
    MaskedByItsPicture(picture, false);
    return true;
}

void Profile::ShowPhotoOrAvatar(Sprite* picture, const std::string& path, int avatar) {
    if (!ShowPhoto(picture, path)) ShowAvatar(picture, avatar);
}

void Profile::ForgetPhoto(const std::string& old, const std::string& replacement) {
    // With the same path on both sides the photo is still in use, and going on would drop its
    // pixels and perhaps its file.
    if (old.empty() || old == replacement) return;
    TextureCache::shared().remove(old);
    // Only a copy the host saved in our data folder is ours to delete; a photo the player
    // keeps elsewhere is never touched.
    const std::string folder = FileUtils::shared().writablePath();
    // A path counts as ours when it starts with the data folder's path and goes on beyond it; the
    // folder's own path does not qualify.
    if (old.size() > folder.size() && old.compare(0, folder.size(), folder) == 0) {
        // With an error code, a failed delete is reported in `ec` instead of thrown, and is
        // ignored here: the setting changes either way.
        std::error_code ec;
        std::filesystem::remove(old, ec);
    }
}

void Profile::ShowAvatar(Sprite* picture, int avatar) {
    picture->setTexture(AvatarFile(avatar));
    // A photo shown before in this sprite has left its own scale behind.
    picture->setScale(1.0f);
    MaskedByItsPicture(picture, true);
}

// A picture whose parent is not a ClippingNode is left as it is.
void Profile::MaskedByItsPicture(Sprite* picture, bool masked) {
    // Avatars come already round, masked to the clip's disc; a photo needs the clip.
    if (auto* clip = dynamic_cast<ClippingNode*>(picture->getParent())) clip->setContentMasked(masked);
}

// --- Avatar numbering
// -----------------------------------------------------------------------------

int Profile::AvatarOfCell(int cell) {
    // The avatar numbers have a gap from 26 to 50: cell 25 shows avatar 25, cell 26 shows 51 and
    // cell 48 shows 73. Anything outside 1 to 48 gives 0.
    if (cell < 1 || cell > kCells) return 0;
    return cell <= 25 ? cell : cell + 25;
}

// The inverse of AvatarOfCell: 51 gives cell 26 and 73 gives cell 48. Callers use the 0 for a
// number in the gap or out of range as "no cell".
int Profile::CellOfAvatar(int avatar) {
    if (avatar >= 1 && avatar <= 25) return avatar;
    if (avatar >= 51 && avatar <= 73) return avatar - 25;
    return 0;
}

// Takes an avatar number, not a cell. Avatars 19 to 25 and 51 to 55 fill cells 19 to 30, rows 4
// and 5, which lie 630 to 1050 from the top; at 50 percent the view covers 495 to 1185 and shows
// both whole. The top position shows rows 1 to 3, the bottom one rows 6 to 8.
float Profile::ListPercentFor(int n) {
    if ((n >= 19 && n <= 25) || (n >= 51 && n <= 55)) return 50;
    return n <= 55 ? 0 : 100;
}

Vec2 Profile::CellPosition(int cell) {
    // Zero-based, so that division gives the row and the remainder the column. Cell 1 lies at
    // (112.5, 1575), half a cell in from the top left corner; cell 8 has i = 7, column 1 and row
    // 1, and lies at (337.5, 1365).
    int i = cell - 1;
    return {112.5f + kCellWidth * static_cast<float>(i % kColumns),
            1575.0f - kCellHeight * static_cast<float>(i / kColumns)};
}

// --- Building
// -------------------------------------------------------------------------------------

Profile::Profile() : self_(std::make_shared<Profile*>(this)) {}

// The photo chooser's callback holds its own share of self_, so the pointer outlives the screen
// and reads null from here on.
Profile::~Profile() {
    *self_ = nullptr;
}

Scene* Profile::createScene() {
    return MakeScreenScene<Profile>();
}

bool Profile::init() {
    if (!InitScreen()) return false;

    Background = SH.GetSprite(this, 1.0f, "PA_BG.jpg", {1024, 768});
    // The profile card is drawn 1.4 times its size, about the middle of the screen.
    ContentLayer = Layer::create();
    ContentLayer->setScale(1.4f);
    addChild(ContentLayer);
    SH.GetSprite(ContentLayer, 1.0f, "Shop_Box.png", {1024, 768});
    SH.GetLabel(ContentLayer, "Profile Details", style::kCoiny, style::kWhite, {1025, 1140}, 90);

    PictureFrame = SH.GetSprite(ContentLayer, 1.3f, "PA_PlayerFrame.png", {1024, 925});
    PlayerPictureParts parts = BuildPlayerPicture(PictureFrame);
    Clip = parts.clip;
    Picture = parts.picture;
    SH.GetSprite(PictureFrame, 1.0f, "PA_PlayerFrameF.png", SH.GetMid(PictureFrame))
        ->setOpacity(255);

    NamePanel = SH.GetSprite(ContentLayer, 1.0f, "PD_NamePanel.png", {1024, 750});
    NameField = TextField::create("", style::kCoiny, 44);
    NameField->setMaxLength(kNameLength);
    NameField->setCursorEnabled(true);
    NameField->setString(Store().getString(key::PLAYERNAME));
    NameField->setPosition(995, 760);
    SH.SetFontScale(NameField, kNameWidth, 1);
    // The whole name panel starts editing; a tap outside it ends editing.
    NameField->setTouchSize(NamePanel->getContentSize());
    NameField->addEventListener([this](TextField* f, TextFieldEvent e) { TFlistener(f, e); });
    ContentLayer->addChild(NameField);

    BuildStatistics();
    BuildAvatarList();
    setsetting();
    // Needed for update(), which is where a request to open the avatar list is noticed.
    scheduleUpdate();
    return true;
}

void Profile::BuildStatistics() {
    Sprite* played = SH.GetSprite(ContentLayer, 1.0f, "PD_GPlayed.png", {774, 535});
    SH.GetLabel(ContentLayer, "Game Played", style::kCoiny, style::kWhite, {774, 625}, 50);
    Sprite* won = SH.GetSprite(ContentLayer, 1.0f, "PD_GWon.png", {1274, 535});
    SH.GetLabel(ContentLayer, "Game Won", style::kCoiny, style::kWhite, {1274, 625}, 55);
    Sprite* coins = SH.GetSprite(ContentLayer, 1.0f, "PD_Coin.png", {1024, 420});

    // Room for any 32-bit int with its sign and the terminator.
    char text[32];
    // At least two digits: 7 shows as "07", 123 as it is. The coins below are not padded.
    std::snprintf(text, sizeof text, "%02d", Store().getInt(key::GAMEPLAYED));
    PlayedLabel = SH.GetLabel(played, text, style::kCoiny, style::kWhite,
                              SH.GetMid(played) + Vec2{35, 10}, 60);
    SH.SetFontScale(PlayedLabel, kStatWidth, 1);
    std::snprintf(text, sizeof text, "%02d", Store().getInt(key::GAMEWON));
    WonLabel =
        SH.GetLabel(won, text, style::kCoiny, style::kWhite, SH.GetMid(won) + Vec2{20, 10}, 60);
    SH.SetFontScale(WonLabel, kStatWidth, 1);
    CoinsLabel = SH.GetLabel(coins, std::to_string(Store().getInt(key::TOTALCOINS)), style::kCoiny,
                             style::kWhite, SH.GetMid(coins) + Vec2{35, 10}, 47);
    SH.SetFontScale(CoinsLabel, kStatWidth, 1);
}

// Builds the list once, closed: backdrop at opacity 0, panel at scale 0. OpenAvatarList and
// CloseAvatarList only animate these two.
void Profile::BuildAvatarList() {
    AvatarBG = SH.GetSprite(this, 1.0f, "MsgBG.png", {1024, 768}, 11);
    AvatarBG->setOpacity(0);
    AvatarPanel = SH.GetSprite(this, 0.0f, "Shop_Box.png", {1024, 768}, 11);
    AvatarClose = SH.GetSprite(AvatarPanel, 1.0f, "Shop_BackBtn.png", {1280, 790});
    SH.GetLabel(AvatarPanel, "Select Avatar", style::kCoiny, style::kWhite, {685, 800}, 75);

    AvatarScroll = ScrollView::create(kListView);
    AvatarScroll->setInnerContainerSize(kListInner);
    AvatarScroll->setBounceEnabled(true);
    AvatarScroll->setScrollBarEnabled(false);
    AvatarScroll->setPosition(10, 27);
    AvatarPanel->addChild(AvatarScroll, 8);

    for (int cell = 1; cell <= kCells; ++cell) {
        const int avatar = AvatarOfCell(cell);
        Button* b = Button::create("PA_PlayerFrame.png", "", "");
        b->setZoomScale(0);
        b->addTouchEventListener([this](Button* s, TouchEventType t) { event(s, t); });
        // The tag carries the avatar number, not the cell number; event() reads it back and stores
        // it.
        b->setTag(avatar);
        b->setPosition(CellPosition(cell));
        SH.GetSprite(b, 1.0f, AvatarFile(avatar), SH.GetMid(b));
        AvatarScroll->addContentChild(b);
        // Cells count from 1, the array from 0.
        Cells[cell - 1] = b;
    }

    // The raw stored number, not ShownAvatar: with a damaged setting the card shows avatar 1, yet
    // no cell is ticked as chosen.
    const int chosen = CellOfAvatar(Store().getInt(key::PLAYERAVTARNO));
    Tick = Sprite::create("PA_PlayerTick.png");
    Tick->setScale(0.7f);
    Tick->setPosition(CellPosition(chosen != 0 ? chosen : 1));
    // An avatar without a cell has no tick to show.
    Tick->setVisible(chosen != 0);
    AvatarScroll->addContentChild(Tick, 1);
}

void Profile::setsetting() {
    BackButton = SH.GetSprite(ContentLayer, 1.0f, "Shop_BackBtn.png", {1620, 1120});
}

// --- Taps
// -----------------------------------------------------------------------------------------

bool Profile::onTouchBegan(Touch& touch) {
    // The open list stands at scale 1.3 and the closed one at 0, so the scale serves as the open
    // flag. While it is open, the card beneath gets no taps.
    if (AvatarPanel->getScale() >= 1.0f) {
        // The cells and the scroll view take their own touches; only the close button is ours.
        if (!TouchLock && Hit(AvatarClose, TouchIn(AvatarPanel, touch))) CloseAvatarList();
        return true;
    }
    // Everything on the card is placed in this layer's coordinates, and the layer is scaled by
    // 1.4, so the touch is converted before any hit test.
    Vec2 p = TouchIn(ContentLayer, touch);
    if (!TouchLock && Hit(BackButton, p)) {
        Leave();
    } else if (Hit(NamePanel, p) && NamePanel->getOpacity() == kNameIdle) {
        // Set before the keyboard is attached, so another tap on the panel does not start editing
        // a second time. Detach sets it back to idle.
        NamePanel->setOpacity(kNameEditing);
        NameField->attachWithIME();
    } else if (Hit(PictureFrame, p)) {
        PlayTool();
        // The chooser may answer after this screen is gone, so the callback takes the shared
        // pointer and not `this`.
        std::shared_ptr<Profile*> self = self_;
        ImagePicker::getInstance()->callImagePickerWithPhotoAndCamera([self](std::string path) {
            if (*self) (*self)->PhotoChosen(path);
        });
    }
    return true;
}

void Profile::TFlistener(TextField* sender, TextFieldEvent type) {
    switch (type) {
        case TextFieldEvent::Attach:
            NamePanel->setOpacity(kNameEditing);
            break;
        case TextFieldEvent::Detach:
            // An empty field is stored as "Guest", a name the tutorial in turn shows as "You".
            if (sender->getString().empty()) sender->setString("Guest");
            Store().setString(key::PLAYERNAME, sender->getString());
            Store().flush();
            NamePanel->setOpacity(kNameIdle);
            // The text may just have become "Guest", so the scale is worked out anew.
            SH.SetFontScale(NameField, kNameWidth, 1);
            break;
        case TextFieldEvent::Insert:
        case TextFieldEvent::Delete:
            // The field keeps to its length limit itself; a wide name shrinks to the plate.
            SH.SetFontScale(NameField, kNameWidth, 1);
            break;
    }
}

void Profile::event(Node* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || !sender) return;
    const int avatar = sender->getTag();
    const int cell = CellOfAvatar(avatar);
    // A tag that belongs to no cell is dropped before any setting or file changes.
    if (cell == 0) return;
    ButtonPress(sender);
    Picture->setScale(1.0f);
    // Must come before the path is cleared below, since the stored path is the only record of
    // which photo to forget.
    ForgetPhoto(Store().getString(key::PLAYERIMAGEPATH), "");
    // A path left here would win over the new avatar the next time the picture is built.
    Store().setString(key::PLAYERIMAGEPATH, "");
    Store().flush();
    Store().setInt(key::PLAYERAVTARNO, avatar);
    Store().flush();
    ShowAvatar(Picture, avatar);
    Tick->setPosition(CellPosition(cell));
    // It was hidden if the number stored earlier had no cell.
    Tick->setVisible(true);
}

void Profile::PhotoChosen(const std::string& path) {
    if (path.empty()) return;
    // On the next action step, as the chooser's report may arrive in the middle of input.
    runAction(CallFunc::create([this, path] {
        if (!ShowPhoto(Picture, path)) return;  // unreadable: keep the picture and the setting
        // The old photo goes only after the new one has been shown, and while its path can still
        // be read from the store.
        ForgetPhoto(Store().getString(key::PLAYERIMAGEPATH), path);
        // PLAYERAVTARNO keeps its value, so that avatar comes back if the photo can no longer be
        // read.
        Store().setString(key::PLAYERIMAGEPATH, path);
        Store().flush();
    }));
}

// --- Avatar list
// ----------------------------------------------------------------------------------

void Profile::OpenAvatarList() {
    AvatarScroll->jumpToPercentVertical(ListPercentFor(Store().getInt(key::PLAYERAVTARNO)));
    AvatarBG->runAction(FadeIn::create(0.25f));
    AvatarPanel->runAction(EaseBackOut::create(ScaleTo::create(0.25f, kAvatarListScale)));
    // Keeps taps on the list from starting to edit the name beneath it.
    NameField->setEnabled(false);
}

void Profile::CloseAvatarList() {
    ButtonPress(AvatarClose);
    PlayTool();
    NameField->setEnabled(true);
    AvatarBG->runAction(FadeOut::create(0.25f));
    // Once the scale falls below 1, onTouchBegan serves the card again.
    AvatarPanel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
}

// --- Leaving and update
// ---------------------------------------------------------------------------

void Profile::StoreName() {
    // Repeats the rule of TFlistener, as Back can be tapped while the name is still being edited.
    if (NameField->getString().empty()) NameField->setString("Guest");
    Store().setString(key::PLAYERNAME, NameField->getString());
}

void Profile::Leave() {
    ButtonPress(BackButton);
    PlayTap();
    // Keeps a second tap from leaving again during the quarter-second change of scenes.
    TouchLock = true;
    ShopReturn = true;
    // The name is stored and flushed before CreateMainScene builds the next screen.
    StoreName();
    Store().flush();
    // The main screen that opened this one goes too: the new one is the only scene left.
    Director::shared().replaceAllScenes(CreateMainScene(), 0.25f);
}

void Profile::update(float) {
    if (SHOWAVATARSCREEN) {
        // Cleared first, so one request opens the list once.
        SHOWAVATARSCREEN = false;
        OpenAvatarList();
    }
}
