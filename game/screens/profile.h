#pragma once
// The profile: the player's name (typed in a field of at most 9 characters), the player
// picture (one of 48 avatars, or a photo from the gallery or the camera through the photo
// chooser) and three statistics. Back returns to a newly built main screen.
//
// The player picture's construction lives here too, because the main screen, the table and
// the result popup draw the same picture: the frame, a clip shaped like the frame (the frame
// at 0.85 as stencil, alpha threshold 0) and inside it the photo 197 units wide or the avatar.

#include <memory>
#include <string>

#include "engine/core/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "game/app/settings_keys.h"
#include "game/ui/screen_layer.h"

struct PlayerPictureParts {
    engine::ClippingNode* clip = nullptr;
    engine::Sprite* picture = nullptr;
};

class Profile : public ScreenLayer {
  public:
    Profile();
    ~Profile() override;

    static engine::Scene* createScene();
    bool init();
    // The back button.
    void setsetting();

    bool onTouchBegan(engine::Touch& touch) override;
    void update(float dt) override;
    const char* typeName() const override { return "Profile"; }

    // The name field's listener: attach, detach, insert, delete.
    void TFlistener(engine::TextField* sender, engine::TextFieldEvent type);
    // The avatar cells' listener (touch end only).
    void event(engine::Node* sender, engine::TouchEventType type) override;
    // What the photo chooser reports: the saved file's path ("" changes nothing).
    void PhotoChosen(const std::string& path);

    // --- The player picture, shared with the other screens ------------------------------------
    // The round window of a player frame that a photo or an avatar shows through: a clip at
    // the frame's middle, added to it, whose stencil is the frame's picture a little smaller.
    static engine::ClippingNode* BuildFrameClip(engine::Sprite* frame);
    // Builds the clip at the frame's middle and the picture inside it from the stored
    // PLAYERIMAGEPATH / PLAYERAVTARNO.
    static PlayerPictureParts BuildPlayerPicture(engine::Sprite* frame);
    // The photo at `path`, 197 units wide. The file is decoded once, shrunk to at most
    // kPhotoSide pixels a side and kept in the picture cache under its path, so every screen
    // after the first shows it without reading it again. When it cannot be read nothing
    // changes (one line on stderr) and the answer is false: the caller shows the avatar.
    static bool ShowPhoto(engine::Sprite* picture, const std::string& path);
    // The stored photo, or the avatar when there is none or it cannot be read (the table and
    // the result screen; the avatar number is the picture's "PA_PlayerIcon_" number).
    static void ShowPhotoOrAvatar(engine::Sprite* picture, const std::string& path, int avatar);
    // The stored photo `old` is no longer the player's (a new photo or an avatar replaces it):
    // its pixels leave the picture cache, and a copy in the game's data folder is deleted, so
    // the folder keeps the current photo only.
    static void ForgetPhoto(const std::string& old, const std::string& replacement);
    // "PA_PlayerIcon_%d.png" of `avatar` at scale 1.
    static void ShowAvatar(engine::Sprite* picture, int avatar);
    // Tells the clip holding `picture` whether its picture is already round (an avatar).
    static void MaskedByItsPicture(engine::Sprite* picture, bool masked);

    // Avatar number of cell 1..48 (1..25, then 51..73) and back (0 when no cell shows it).
    static int AvatarOfCell(int cell);
    static int CellOfAvatar(int avatar);
    // Where the list opens for a stored avatar, in percent from the top.
    static float ListPercentFor(int avatar);

    static constexpr int kCells = 48;
    static constexpr int kNameLength = key::kPlayerNameLength;
    static constexpr float kPhotoWidth = 197.0f;
    static constexpr int kPhotoSide = 1024;
    static constexpr float kAvatarListScale = 1.3f;

    engine::Sprite* Background = nullptr;
    engine::Layer* ContentLayer = nullptr;
    engine::Sprite* BackButton = nullptr;
    engine::Sprite* PictureFrame = nullptr;
    engine::Sprite* Picture = nullptr;
    engine::ClippingNode* Clip = nullptr;
    engine::Sprite* NamePanel = nullptr;
    engine::TextField* NameField = nullptr;
    engine::Label* PlayedLabel = nullptr;
    engine::Label* WonLabel = nullptr;
    engine::Label* CoinsLabel = nullptr;
    engine::Sprite* AvatarBG = nullptr;
    engine::Sprite* AvatarPanel = nullptr;
    engine::Sprite* AvatarClose = nullptr;
    engine::Sprite* Tick = nullptr;
    engine::ScrollView* AvatarScroll = nullptr;
    engine::Button* Cells[kCells] = {};

  private:
    void BuildStatistics();
    void BuildAvatarList();
    void OpenAvatarList();
    void CloseAvatarList();
    void Leave();
    void StoreName();
    // The position of a cell in the scroll view's inner container.
    static engine::Vec2 CellPosition(int cell);

    // Cleared when the screen goes away, so a photo reported later reaches no dead screen.
    std::shared_ptr<Profile*> self_;
};
