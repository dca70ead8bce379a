// Screen previews for reviewing the art: the game's screens put together from the generated
// pictures at the places the screens use, with sample texts. They are written next to the
// contact sheet and are not loaded by the game.
#include "preview.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "canvas.h"
#include "contact_sheet.h"

namespace fs = std::filesystem;

namespace art {

namespace {

// Paints one game screen at full size from picture files in a folder, and can be saved at several
// stages. Sprites nest: a child is drawn inside its parent's transform, so positions can be given
// just as the picture notes state them. The cache owns the loaded surfaces and releases them in
// the destructor; sprite only borrows them.
class Screen {
  public:
    Screen(const std::string& dir) : dir_(dir), c_(2048, 1536) {
        cairo_t* cr = c_.cr();
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        // User space is the game's: origin bottom left, y up.
        cairo_translate(cr, 0, 1536);
        // From here on y runs upward. Pictures and text would come out upside down under this
        // flip, so sprite and label each flip back locally.
        cairo_scale(cr, 1, -1);
    }
    ~Screen() {
        // A picture that could not be loaded may sit here as null, which cairo_surface_destroy
        // accepts and ignores.
        for (auto& [k, s] : cache_) cairo_surface_destroy(s);
    }

    // A sprite centred at (x, y) of the current parent; `children` draws in its own
    // coordinates (origin at its bottom left). Rotation is clockwise, as on screen.
    void sprite(const std::string& name, double x, double y, double scale = 1, double rot = 0,
                const std::function<void()>& children = {}, double alpha = 1,
                double anchorY = 0.5) {
        cairo_surface_t* s = load(name);
        cairo_t* cr = c_.cr();
        // Without a surface the sprite counts as 64 x 64 and paints nothing, but its children are
        // still placed and drawn.
        int w = s ? cairo_image_surface_get_width(s) : 64;
        int h = s ? cairo_image_surface_get_height(s) : 64;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // A positive angle turns anticlockwise once y runs upward, so the sign is reversed to make
        // rot clockwise.
        cairo_rotate(cr, -rot * M_PI / 180);
        cairo_scale(cr, scale, scale);
        // This comes after the scaling, so it counts in the picture's own pixels. It puts the
        // anchor on (x, y) and leaves the origin at the picture's lower left corner: in a 210
        // frame placed at (1024, 550), a child at (105, 105) lands on (1024, 550) again. An
        // anchorY of 0 stands the picture on y instead of centring it.
        cairo_translate(cr, -w / 2.0, -h * anchorY);
        if (s) {
            cairo_save(cr);
            // Image rows run downward, so the picture is flipped about its own height. The inner
            // save keeps this flip away from the children, which need y upward.
            cairo_translate(cr, 0, h);
            cairo_scale(cr, 1, -1);
            cairo_set_source_surface(cr, s, 0, 0);
            // The alpha applies to this picture alone; the children are drawn at full strength.
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        }
        // Runs inside the saved state, so children inherit position, scale and rotation. A
        // callback that changes the cairo state must put it back itself, or the restore below
        // would return to the wrong level.
        if (children) children();
        cairo_restore(cr);
    }

    // A label as the game draws it: centred (or left-anchored) at (x, y).
    void label(const std::string& text, double x, double y, Face face, double size,
               Rgb fill = {1, 1, 1, 1}, Rgb outline = {0, 0, 0, 0}, double outlineWidth = 0,
               bool leftAnchor = false) {
        cairo_t* cr = c_.cr();
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, -1);
        Canvas::TextStyle st;
        st.face = face;
        st.size = size;
        st.fill = fill;
        st.outline = outline;
        st.outlineWidth = outlineWidth;
        // The text is drawn centred on its x, so a left-anchored label is moved right by half its
        // measured width. Face and size must match the style above for the measure to hold.
        double dx = leftAnchor ? c_.textWidth(text, face, size) / 2 : 0;
        // Canvas::text works in y-up picture coordinates; undo its flip by drawing at the
        // canvas height.
        cairo_translate(cr, 0, -c_.h());
        c_.text(text, dx, 0, st);
        cairo_restore(cr);
    }

    // Saving does not end the drawing. Several screens save once, paint a popup over the same
    // canvas and save again under another name.
    void save(const std::string& name) { c_.savePng((fs::path(dir_) / name).string()); }
    Canvas& canvas() { return c_; }

  private:
    cairo_surface_t* load(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        cairo_surface_t* s = loadPicture((fs::path(dir_) / name).string());
        // A failed load is remembered as well, so a missing picture is tried once per screen and
        // not for every sprite that uses it.
        cache_[name] = s;
        return s;
    }

    std::string dir_;
    Canvas c_;
    std::map<std::string, cairo_surface_t*> cache_;
};

const Rgb kNavy = {0, 38 / 255.0, 105 / 255.0, 1};
const Rgb kCoinBlue = {8 / 255.0, 76 / 255.0, 189 / 255.0, 1};

void felt(Screen& s, Rgb) {
    s.sprite("PA_BG.jpg", 1024, 768);
}

// The icon is a child at the middle of the 210 frame, so it follows the frame's position and
// scale.
void playerPicture(Screen& s, double x, double y, double scale, int avatar) {
    s.sprite("PA_PlayerFrame.png", x, y, scale, 0,
             [&] { s.sprite("PA_PlayerIcon_" + std::to_string(avatar) + ".png", 105, 105); });
}

void mainScreen(const std::string& dir) {
    Screen s(dir);
    felt(s, hex(0x1d6b3e));
    s.sprite("MS_DSBtn2.png", 1024, 825);
    s.sprite("PA_CoinPanelB.png", 1750, 1375, 1.15, 0, [&] {
        // Child positions are in the panel's unscaled pixels. The panel's 1.15 multiplies both the
        // offset and the size of the plus button and the label.
        s.sprite("EditCoinPlus.png", 415, 70);
        s.label("2000", 140, 90, Face::Display, 55, {1, 1, 1, 1}, kCoinBlue, 2, true);
    });
    s.sprite("MS_PlayerPanel.png", 300, 1375, 1.15, 0, [&] {
        s.sprite("EditBtn.png", 410, 70);
        // Scales multiply when sprites nest: 0.8 inside a panel at 1.15 gives 0.92, so the 210
        // frame appears about 193 wide.
        playerPicture(s, 10, 70, 0.8, 7);
        s.label("Guest", 90, 90, Face::Display, 70, {1, 1, 1, 1}, kCoinBlue, 2, true);
    });
    s.sprite("MS_DSBtn1.png", 1024, 300);
    const char* tools[4] = {"MS_Sound.png", "MS_Help.png", "MS_Share.png", "MS_Rate.png"};
    for (int i = 0; i < 4; ++i) s.sprite(tools[i], 724 + 200 * i, 1375);
    s.sprite("MS_FreeCoinBtnB.png", 1750, 100, 1.3, 0,
             [&] { s.sprite("MS_FreeCoinBtnT.png", 75, 100, 1.2); });
    // With anchorY 0 the button's lower edge rests on y 50, and the scale of 2 makes it grow
    // upward and to both sides.
    s.sprite("P2_Btn.png", 250, 50, 2.0, 0, {}, 1, 0);
    s.save("preview_main.png");

    // The same screen with the free-coins popup open.
    s.sprite("MsgBG.png", 1024, 768);
    // The 1200 x 900 panel has its corner at (424, 318), so its title at (600, 780) appears at
    // (1024, 1098) on the screen. The buttons hold their labels as children in turn, and the 0.9
    // scale therefore shrinks the text with them.
    s.sprite("MsgPop.png", 1024, 768, 1, 0, [&] {
        s.sprite("MsgOkay.png", 856, 150, 0.9, 0, [&] {
            s.sprite("MS_FreeCoinBtnT.png", 275 + 190, 125 + 10, 1.1, 25);
            s.label("Watch\n\nVideo", 250, 130, Face::Display, 75, {1, 1, 1, 1}, kNavy, 2);
        });
        s.sprite("MsgOkay.png", 340, 150, 0.9, 0, [&] {
            s.label("Cancel", 275, 140, Face::Display, 90, {1, 1, 1, 1}, kNavy, 2);
        });
        s.label("Free Coins!", 600, 780, Face::Display, 90);
        s.label("Watch full video ad \n\n to earn 2000 free coins", 600, 465, Face::Display, 80,
                {1, 1, 1, 1}, {0, 0, 0, 1}, 1);
    });
    s.save("preview_main_popup.png");
}

void tableScreen(const std::string& dir) {
    Screen s(dir);
    felt(s, hex(0x1a5e36));
    s.sprite("PA_PlayTable.png", 1024, 768);
    s.sprite("PA_CoinPanelB.png", 450, 1375, 1, 0, [&] {
        s.label("1500", 140, 90, Face::Display, 55, {1, 1, 1, 1}, kCoinBlue, 2, true);
    });
    s.sprite("PA_BetPanel.png", 1550, 1375, 1, 0, [&] {
        s.label("2000", 175, 90, Face::Display, 55, {1, 1, 1, 1}, kCoinBlue, 2, true);
    });
    s.sprite("PA_SJPanel.png", 1925, 1375, 1, 0,
             [&] { s.sprite("PA_SJ_SignIcon_3.png", 85, 100); });
    s.sprite("BackBtn.png", 125, 1375);
    // Slot 0 is a filler so that the seat number can be the index. Seat 1 is at the bottom, 2 at
    // the left, 3 at the top and 4 at the right; the arrays for the trick below follow the same
    // rule.
    const double fx[5] = {0, 1024, 150, 1024, 1900}, fy[5] = {0, 550, 825, 1100, 825};
    const char* names[5] = {"", "You", "Meera", "Kabir", "Farhan"};
    // Painted before the frames, so the ring lies under the player's picture at seat 2.
    s.sprite("TurnRing.png", fx[2], fy[2] + 5);
    for (int seat = 1; seat <= 4; ++seat) {
        s.sprite("PA_PlayerFrame.png", fx[seat], fy[seat], 1, 0, [&] {
            // Multiplying by 17 picks four different avatars: 17, 34, 51 and 68.
            s.sprite("PA_PlayerIcon_" + std::to_string(seat * 17) + ".png", 105, 105, 1);
            s.sprite("PA_PlayerNamePanel.png", 105, 15);
            s.label(names[seat], 105, 15, Face::SansBold, 30, {0, 0, 0, 1});
        });
    }
    s.sprite("PA_HandsCntPanel_1.png", 250, 500, 1, 0, [&] {
        // The positions run from right to left, so index 0 is the rightmost column, and the single
        // "1" lands at x 162, second from the right.
        const double xs[4] = {222, 162, 104, 45};
        for (int i = 0; i < 4; ++i) s.label(i == 1 ? "1" : "0", xs[i], 74, Face::SansBold, 50);
        s.label("3", 312, 114, Face::SansBold, 60, {0, 0, 0, 1});
    });
    s.sprite("PA_HandsCntPanel_2.png", 1800, 500, 1, 0, [&] {
        const double xs[4] = {222, 162, 104, 45};
        for (int i = 0; i < 4; ++i) s.label("0", xs[i], 46, Face::SansBold, 50);
        s.label("2", 312, 86, Face::SansBold, 60, {0, 0, 0, 1});
    });
    // The trick in the middle.
    const double tx[5] = {0, 1025, 910, 1025, 1130}, ty[5] = {0, 735, 810, 890, 810};
    const double rot[5] = {0, 180, 90, 0, -90};
    const char* trick[5] = {"", "PA_Card_3_10.png", "PA_Card_3_4.png", "PA_Card_3_1.png",
                            "PA_Card_1_2.png"};
    // Painting order decides the overlap in the trick. Seats 2 to 4 go first and seat 1's card
    // follows after the loop, so it lies on top. Each card is turned by its seat's entry in rot,
    // and its frame is a child, so it turns along.
    for (int seat = 2; seat <= 4; ++seat)
        s.sprite(trick[seat], tx[seat], ty[seat], 0.7, rot[seat],
                 [&] { s.sprite(seat == 4 ? "CIWhiteB.png" : "WhiteB.png", 90, 125); });
    s.sprite(trick[1], tx[1], ty[1], 0.7, rot[1], [&] { s.sprite("WhiteB.png", 90, 125); });
    // The hidden trump card turning beside seat 3.
    s.sprite("PA_CardBack.png", 1074, 1050, 1, 30, [&] { s.sprite("WhiteB.png", 90, 125); });
    // The human's fan: spades, diamonds, hearts, clubs.
    const int hand[13][2] = {{1, 1},  {1, 13}, {1, 10}, {1, 4},  {2, 12}, {2, 9}, {3, 1},
                             {3, 11}, {3, 5},  {4, 13}, {4, 10}, {4, 7},  {4, 3}};
    // The pairs are the two numbers in the card's file name, suit first. Cards are 125 apart, from
    // x 400 to 1900, and each later one is painted over its left neighbour.
    for (int i = 0; i < 13; ++i) {
        std::string face =
            "PA_Card_" + std::to_string(hand[i][0]) + "_" + std::to_string(hand[i][1]) + ".png";
        s.sprite(face, 400 + 125 * i, 100, 1, 0, [&] {
            // Cards of suit 3 get the green frame and the rest the black one, so the sample shows
            // both states in one hand.
            if (hand[i][0] == 3) s.sprite("GreenF.png", 90, 125);
            if (hand[i][0] != 3) s.sprite("BlackF.png", 90, 125);
        });
    }
    s.sprite("VeskaWonText1.png", 1024, 765);
    s.save("preview_table.png");
}

void levelScreen(const std::string& dir) {
    Screen s(dir);
    s.sprite("MS_LS_BG.jpg", 1024, 768);
    // The background's own coordinates are centred on the screen: x - 342.
    cairo_t* cr = s.canvas().cr();
    cairo_save(cr);
    // The shift is 1024 - 1366 = -342, so the panel placed at x 875 appears at 533. The background
    // is painted before it, as that is already centred on the screen.
    cairo_translate(cr, 1024 - 2732 / 2.0, 0);
    s.sprite("MS_LS_TPanel.png", 875, 1095, 1, 0, [&] {
        s.label("Select Mode", 285, 85, Face::Bold, 75, {1, 1, 1, 1}, kNavy, 2);
    });
    s.sprite("MS_LS_TPanel.png", 1880, 1094, 1, 0, [&] {
        s.label("Bet Amount", 285, 85, Face::Bold, 75, {1, 1, 1, 1}, kNavy, 2);
    });
    s.sprite("MS_ModeBtn1.png", 660, 700, 1, 0,
             [&] { s.sprite("MS_LS_ModeSelTick.png", 380, 470, 0.9); });
    s.sprite("MS_ModeBtn2.png", 1110, 700);
    s.sprite("MS_LS_BetP.png", 1905, 700, 1, 0, [&] { s.label("1000", 250, 95, Face::Bold, 75); });
    s.sprite("MS_LS_Plus.png", 2270, 700);
    s.sprite("MS_LS_Minus.png", 1540, 700);
    s.sprite("MS_LS_Play.png", 1400, 300, 1, 0, [&] {
        s.label("Play", 230, 120, Face::Bold, 90, {1, 1, 1, 1}, kNavy, 2);
    });
    // The coin panel and back button below use screen positions, so the shift has to be undone
    // first.
    cairo_restore(cr);
    s.sprite("PA_CoinPanelB.png", 1750, 1375, 1.1, 0, [&] {
        s.label("2000", 140, 90, Face::Display, 60, {1, 1, 1, 1}, kCoinBlue, 2, true);
    });
    s.sprite("BackBtn.png", 150, 1375);
    s.save("preview_level.png");
}

void resultScreen(const std::string& dir) {
    Screen s(dir);
    felt(s, hex(0x1d6b3e));
    // The children use the popup's own coordinates. Its left edge lies at x -376, so the title at
    // 1400 comes out at the screen's middle, 1024.
    s.sprite("LC_Popup.png", 1024, 768, 1, 0, [&] {
        s.label("Game Result", 1400, 1315, Face::Bold, 100);
        s.label("Hands : 8", 885, 1115, Face::Bold, 70);
        s.label("Hands : 5", 1915, 1115, Face::Bold, 70);
        s.label("+", 885, 750, Face::Display, 100);
        s.label("+", 1915, 750, Face::Display, 100);
        const double plates[4] = {670, 1100, 1700, 2130};
        for (int i = 0; i < 4; ++i) {
            s.sprite(i < 2 ? "LC_Coin1.png" : "LC_Coin2.png", plates[i], 925);
            // Left-anchored at the centre of the 300 wide plate, so the amount starts there and
            // runs right, clear of the coin on the left.
            s.label(i < 2 ? "1000" : "-1000", plates[i], 935, Face::Display, 50, {1, 1, 1, 1}, {},
                    0, true);
        }
        const double frames[4] = {710, 1060, 1740, 2090};
        const char* names[4] = {"You", "Kabir", "Meera", "Farhan"};
        for (int i = 0; i < 4; ++i) {
            // The glow goes first, as a sprite of its own, so that the frame covers its middle and
            // the 1.1 scale does not enlarge the frame.
            s.sprite(i < 2 ? "LC_FB1.png" : "LC_FB2.png", frames[i], 725, 1.1);
            s.sprite("PA_PlayerFrame.png", frames[i], 725, 1, 0, [&] {
                s.sprite("PA_PlayerIcon_" + std::to_string(i * 23 + 5) + ".png", 105, 105);
                // A negative y puts the name below the frame's lower edge; children are not
                // confined to their parent's picture.
                s.label(names[i], 105, -20, Face::SansBold, 50);
            });
        }
        s.label("Veska :", 575, 475, Face::Bold, 70);
        s.label("Veska :", 1605, 475, Face::Bold, 70);
        const double boxes[8] = {765, 910, 1055, 1200, 1800, 1945, 2090, 2235};
        // The first four boxes belong to the left side and the last four to the right; i % 4 + 1
        // runs through suits 1 to 4 on both. The counts add up: the left shows 1, 1, 0, 1 and the
        // right 0, 0, 1, 0, so every suit's ten appears once.
        for (int i = 0; i < 8; ++i)
            s.sprite("LC_MBox" + std::to_string(i % 4 + 1) + ".png", boxes[i], 470, 1, 0, [&] {
                s.label(i < 4 ? (i == 2 ? "0" : "1") : (i == 6 ? "1" : "0"), 47, 30, Face::Display,
                        50);
            });
    });
    s.sprite("MsgOkay.png", 460, 270, 1, 0, [&] {
        s.label("Return Home", 275, 140, Face::Bold, 78, {1, 1, 1, 1}, kNavy, 2);
    });
    s.sprite("MsgOkay.png", 1585, 270, 1, 0, [&] {
        s.label("Next", 275, 140, Face::Bold, 80, {1, 1, 1, 1}, kNavy, 2);
    });
    s.sprite("MS_FreeCoinBtnB.png", 1024, 260, 1.3, 0,
             [&] { s.sprite("MS_FreeCoinBtnT.png", 75, 75); });
    s.save("preview_result.png");
}

void profileScreen(const std::string& dir) {
    Screen s(dir);
    felt(s, hex(0x1d6b3e));
    cairo_t* cr = s.canvas().cr();
    cairo_save(cr);
    // Moving to the centre, scaling and moving back enlarges everything by 1.4 around the middle
    // of the screen. The plate at (774, 535), for example, lands near (674, 442), while (1024,
    // 768) stays put. Positions below can thus be written as if unscaled.
    cairo_translate(cr, 1024, 768);
    cairo_scale(cr, 1.4, 1.4);
    cairo_translate(cr, -1024, -768);
    s.sprite("Shop_Box.png", 1024, 768);
    s.label("Profile Details", 1025, 1140, Face::Display, 90);
    // Three layers: the frame, the avatar over it, and the front piece painted last so that it
    // covers the avatar's edge.
    s.sprite("PA_PlayerFrame.png", 1024, 925, 1.3, 0, [&] {
        s.sprite("PA_PlayerIcon_52.png", 105, 105);
        s.sprite("PA_PlayerFrameF.png", 105, 105);
    });
    s.sprite("PD_NamePanel.png", 1024, 750);
    s.label("Guest", 995, 760, Face::Display, 44);
    // The number sits at the plate's middle plus (35, 10), that is 165 + 35 and 55 + 10. The
    // games-won plate uses 185, an offset of 20.
    s.sprite("PD_GPlayed.png", 774, 535, 1, 0, [&] { s.label("12", 200, 65, Face::Display, 60); });
    s.label("Game Played", 774, 625, Face::Display, 50);
    s.sprite("PD_GWon.png", 1274, 535, 1, 0, [&] { s.label("07", 185, 65, Face::Display, 60); });
    s.label("Game Won", 1274, 625, Face::Display, 55);
    s.sprite("PD_Coin.png", 1024, 420, 1, 0, [&] { s.label("4500", 200, 65, Face::Display, 47); });
    s.sprite("Shop_BackBtn.png", 1620, 1120);
    cairo_restore(cr);
    s.save("preview_profile.png");

    // The avatar list over it.
    s.sprite("MsgBG.png", 1024, 768);
    // The same box now serves as the avatar list, at 1.3 and with children in its own coordinates.
    // The enlarged state of the card was restored above, so the two scales do not multiply.
    s.sprite("Shop_Box.png", 1024, 768, 1.3, 0, [&] {
        s.sprite("Shop_BackBtn.png", 1280, 790);
        s.label("Select Avatar", 685, 800, Face::Display, 75);
        cairo_save(cr);
        // The clip is set inside the callback, so the rectangle is in box coordinates and scales
        // with the box. It limits the avatars to the list view, x 10 to 1365 and y 27 to 717.
        cairo_rectangle(cr, 10, 27, 1355, 690);
        cairo_clip(cr);
        for (int k = 1; k <= 18; ++k) {
            int i = k - 1, col = i % 6, row = i / 6;
            // Cells are 225 wide and 210 high, filled by rows from the top left. Avatar 8 has i =
            // 7, so column 1 and row 1: x = 122.5 + 225 = 347.5 and y = 612 - 210 = 402.
            double x = 10 + 112.5 + 225 * col, y = 27 + 690 - 105 - 210 * row;
            s.sprite("PA_PlayerFrame.png", x, y, 1, 0,
                     [&] { s.sprite("PA_PlayerIcon_" + std::to_string(k) + ".png", 105, 105); });
            if (k == 8) s.sprite("PA_PlayerTick.png", x, y, 0.7);
        }
        // Ends the clip before the callback returns, so that sprite's own restore matches its own
        // save.
        cairo_restore(cr);
    });
    s.save("preview_avatars.png");
}

void storeAndChooser(const std::string& dir) {
    Screen s(dir);
    felt(s, hex(0x1d6b3e));
    cairo_t* cr = s.canvas().cr();
    cairo_save(cr);
    cairo_translate(cr, 1024, 768);
    // The store uses the same enlargement about the screen centre as the profile card, and it is
    // undone before the chooser, whose parts are placed at their real size.
    cairo_scale(cr, 1.4, 1.4);
    cairo_translate(cr, -1024, -768);
    s.label("Coins Store", 1025, 1140, Face::Display, 90);
    s.sprite("PA_CoinPanelB.png", 490, 1140, 0.825, 0, [&] {
        s.label("2000", 140, 90, Face::Display, 60, {1, 1, 1, 1}, kCoinBlue, 2, true);
    });
    s.sprite("Shop_Panel.png", 624, 525, 1, 0, [&] {
        s.sprite("Shop_Icon1.png", 155, 180);
        s.label("2000", 155, 297, Face::Display, 50, {1, 1, 1, 1}, hex(0x052364), 2);
        s.label("Watch Ad", 150, 65, Face::Sans, 45, {1, 1, 1, 1}, hex(0x052364), 2);
        // The negative angle leans this badge to the left, and at x 25 it hangs over the tile's
        // left edge.
        s.sprite("MS_FreeCoinBtnT.png", 25, 250, 0.75, -30);
    });
    s.sprite("Shop_BackBtn.png", 1635, 1140);
    cairo_restore(cr);
    s.save("preview_store.png");
    // The photo chooser over it.
    s.sprite("MsgBG.png", 1024, 768, 1, 0, {}, 0.8);
    // The chooser's buttons are placed in screen coordinates beside the panel, not as its
    // children, so they must be painted after it.
    s.sprite("Profile_Panel.png", 1024, 768, 1, 0, {}, 1);
    s.sprite("Profile_GalBtn.png", 500, 770);
    s.sprite("Profile_CamBtn.png", 1024, 770);
    s.sprite("Profile_AvtBtn.png", 1524, 770);
    s.save("preview_chooser.png");
}

void quitAndTrump(const std::string& dir) {
    Screen s(dir);
    felt(s, hex(0x1a5e36));
    s.sprite("PA_PlayTable.png", 1024, 768);
    s.sprite("MsgBG.png", 1024, 768);
    // Both answers and the question are children of the popup, so they move with it if it is
    // placed elsewhere.
    s.sprite("QuitPopB.png", 1024, 768, 1, 0, [&] {
        s.sprite("QuitPopY.png", 595, 130);
        s.sprite("QuitPopN.png", 225, 130);
        s.label("Are you sure, you\n\n want to quit?", 410, 385, Face::Display, 75, {1, 1, 1, 1},
                {0, 0, 0, 1}, 1);
    });
    // The two lettering pictures are placed straight on the screen, above and below the popup, and
    // share its saved picture.
    s.sprite("PA_WLText2.png", 1024, 1350, 0.8);
    s.sprite("VeskabandText.png", 1024, 180, 0.8);
    s.save("preview_quit.png");
}

}  // namespace

// The folder is both source and target: the sprites are read from it and the previews are written
// back into it, so the pictures must be there first. Each call builds its own Screen, so the
// screens do not depend on each other's order and loaded pictures are not shared between them.
void writePreviews(const std::string& dir) {
    mainScreen(dir);
    tableScreen(dir);
    levelScreen(dir);
    resultScreen(dir);
    profileScreen(dir);
    storeAndChooser(dir);
    quitAndTrump(dir);
    std::fprintf(stderr, "previews: %s/preview_*.png\n", dir.c_str());
}

}  // namespace art
