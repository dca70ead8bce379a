// Popup panels and their buttons: the message popup, the store and profile boxes, the photo
// chooser and the result scorecard.
#include <cmath>
#include <string>

#include "assets.h"

namespace art {

using namespace look;

namespace {

// The defaults give white bold text with a navy outline, and callers replace only the parts that
// differ. The chooser title, for example, passes gold, a brown outline and width 2.
Canvas::TextStyle caption(double size, Rgb fill = {1, 1, 1, 1}, Rgb outline = navy,
                          double width = 3) {
    Canvas::TextStyle st;
    st.face = Face::Bold;
    st.size = size;
    st.fill = fill;
    st.outline = outline;
    st.outlineWidth = width;
    return st;
}

// Dark pill with a gold rim and a round badge on the left, for numbers shown in white.
void statPlate(Canvas& c, Rgb badge) {
    // Laid out for a 330 x 110 picture, with y counted upward from the bottom edge. The pill
    // covers x 8 to 322 and y 10 to 100, and a radius of 45, half its height, makes the ends full
    // half circles. The dark pill is inset by 6 on every side, which leaves the gold rim; the
    // badge gets the same rim from circles of radius 46 and 40.
    c.roundRect(8, 10, 314, 90, 45);
    c.shadowOfPath(0, -4, 5, 0.4);
    c.roundRect(8, 10, 314, 90, 45);
    c.fillVertical(goldDark, gold, 10, 100);
    c.roundRect(14, 16, 302, 78, 39);
    c.fillVertical(hex(0x0b2a4f), hex(0x24569a), 16, 94);
    c.circle(56, 55, 46);
    c.fillVertical(goldDark, gold, 9, 101);
    c.circle(56, 55, 40);
    c.fillRadial(lighter(badge, 0.3), darker(badge, 0.3), 50, 65, 50);
}

// Every coordinate is a fraction of s around (cx, cy), so the cup can be drawn at any size. The
// outline starts at the left of the rim, crosses the top, runs down the right side to the stem and
// foot, then mirrors itself back up. The cup is 0.9 s tall; with its handles it is about 1.41 s
// wide, which for s = 52 is roughly 73 pixels.
void trophy(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 0.5 * s, c.Y(cy + 0.45 * s));
    cairo_line_to(cr, cx + 0.5 * s, c.Y(cy + 0.45 * s));
    cairo_curve_to(cr, cx + 0.5 * s, c.Y(cy - 0.05 * s), cx + 0.2 * s, c.Y(cy - 0.15 * s),
                   cx + 0.08 * s, c.Y(cy - 0.15 * s));
    cairo_line_to(cr, cx + 0.08 * s, c.Y(cy - 0.35 * s));
    cairo_line_to(cr, cx + 0.3 * s, c.Y(cy - 0.45 * s));
    cairo_line_to(cr, cx - 0.3 * s, c.Y(cy - 0.45 * s));
    cairo_line_to(cr, cx - 0.08 * s, c.Y(cy - 0.35 * s));
    cairo_line_to(cr, cx - 0.08 * s, c.Y(cy - 0.15 * s));
    cairo_curve_to(cr, cx - 0.2 * s, c.Y(cy - 0.15 * s), cx - 0.5 * s, c.Y(cy - 0.05 * s),
                   cx - 0.5 * s, c.Y(cy + 0.45 * s));
    cairo_close_path(cr);
    c.fillKeep(gold);
    c.stroke(goldDark, 2);
    // The handles are whole rings centred on the ends of the rim. Their inner halves lie over the
    // cup in the same gold, so no separate arcs are needed.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + side * 0.5 * s, c.Y(cy + 0.22 * s), 0.17 * s, 0, 2 * M_PI);
        c.stroke(gold, 0.07 * s);
    }
}

// Fans three cards by turning them -0.3, 0 and 0.3 radians. After the translation the drawing is
// in cairo's own y-down space, so the rectangle from -0.6 s to 0.1 s reaches mostly upward and the
// pivot sits just above the card's lower edge. The cards go from left to right, which leaves the
// right one on top.
void cardsIcon(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    for (int i = -1; i <= 1; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx + i * 0.18 * s, c.Y(cy - 0.1 * s));
        cairo_rotate(cr, i * 0.3);
        cairo_rectangle(cr, -0.25 * s, -0.6 * s, 0.5 * s, 0.7 * s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Placed after the rotations are undone, so the suit stands upright over the topmost card.
    suit(c, 3, cx + 0.18 * s, cy + 0.08 * s, 0.26 * s, suitColour(3));
}

// Takes its measurements from the canvas, so the same code serves the 310 x 360 video tile and the
// 380 x 380 chooser buttons. The rim is 10 wide, from inset 8 to inset 18. The glow is centred at
// 65% of the height, above the middle because y runs upward.
void tile(Canvas& c, Rgb base) {
    c.roundRect(8, 8, c.w() - 16, c.h() - 16, 44);
    c.shadowOfPath(0, -6, 6, 0.4);
    c.roundRect(8, 8, c.w() - 16, c.h() - 16, 44);
    c.fillVertical(goldDark, lighter(gold, 0.3), 8, c.h() - 8);
    c.roundRect(18, 18, c.w() - 36, c.h() - 36, 36);
    c.fillRadial(lighter(base, 0.35), darker(base, 0.3), c.w() / 2.0, c.h() * 0.65, c.w() * 0.8);
}

}  // namespace

// Registers the pictures with their names, sizes and layout notes; the drawing itself sits in the
// lambdas, which run later, when main's workers call the make functions. Lambdas created in a loop
// therefore capture their index by value. The coordinates in the notes are a contract with the
// code that places texts and children, so moving a plate here means moving its text there.
void addPanelPictures(Assets& out) {
    picture(out, "MsgPop.png", 1200, 900,
            "message panel: title at (600, 780), body box 1000 x 400 at (600, 455), OKAY at "
            "(600, 150), two buttons at x 340 and 856 at scale 0.9",
            [](Canvas& c) {
                woodPanel(c, 6, 6, 1188, 888, 56, 40, 61);
                cornerPips(c, 46, 46, 1108, 808, 40);
                // The line runs from y 700 to 706 and parts title from body: a body box 400 high
                // centred at 455 ends at 655, below the line.
                c.roundRect(120, 700, 960, 6, 3);
                c.fill(hex(0xf7c948, 0.6));
            });

    picture(out, "MS_OptionsPanel.png", 1300, 1180,
            "options panel: title at (650, 1050) over the line at y 985, rows from y 895 down "
            "105 apart (their names from x 110, their values at x 1000), close button at "
            "(1210, 1090), room for seven rows above the How to play button at (650, 130)",
            [](Canvas& c) {
                woodPanel(c, 6, 6, 1288, 1168, 56, 40, 62);
                cornerPips(c, 46, 46, 1208, 1088, 40);
                // Rows start at y 895 and step down by 105, so the seventh lands at 895 - 630 =
                // 265. An eighth would fall at 160 and run into the button at 130.
                c.roundRect(120, 985, 1060, 6, 3);
                c.fill(hex(0xf7c948, 0.6));
            });

    picture(out, "MS_OptionValue.png", 380, 96,
            "value of an options row at x 1000 of the options panel; its text at the middle",
            [](Canvas& c) { c.glossyPlate(6, 6, 368, 84, 40, blue, 5, navy); });

    picture(out, "MsgOkay.png", 550, 250,
            "popup button; its label sits at (275, 120) to (275, 140), two-line labels at "
            "(250, 130)",
            [](Canvas& c) { c.glossyPlate(10, 14, 530, 222, 70, blue, 8, navy); });

    picture(out, "Shop_Box.png", 1380, 880,
            "store and profile box: avatar list view 1355 x 690 at (10, 27), title at "
            "(685, 800), close button at (1280, 790); as the profile card its content-layer "
            "children run from y 420 to 1140 around (1024, 768): the titles (y 800 here, 812 on "
            "the card) stand on a plate across the top of the frame, from x 360 to 1020 and "
            "y 756 to 874",
            [](Canvas& c) {
                woodPanel(c, 4, 4, 1372, 872, 50, 36, 71);
                // The plate serves two title positions. Centred at (1024, 768), the box has its
                // lower left corner at (334, 328), so a card title at (1025, 1140) falls at (691,
                // 812) here, while the avatar list puts its title at (685, 800). The plate's
                // middle, (690, 815), suits both.
                c.roundRect(360, 756, 660, 118, 34);
                c.shadowOfPath(0, -5, 6, 0.45);
                c.roundRect(360, 756, 660, 118, 34);
                c.fillVertical(hex(0x0b2a4f), hex(0x1e4c8c), 756, 874);
                c.roundRect(360, 756, 660, 118, 34);
                c.stroke(gold, 5);
            });

    picture(out, "Shop_BackBtn.png", 120, 120, "close button in the top-right corner of Shop_Box",
            [](Canvas& c) {
                roundButton(c, 60, 60, 55, red);
                cairo_t* cr = c.cr();
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                // The cross is stroked twice, first dark at width 20 and then white at width 12,
                // which leaves a dark edge of 4 around the white strokes. Swapping the passes
                // would hide the white.
                for (int pass = 0; pass < 2; ++pass) {
                    cairo_new_path(cr);
                    cairo_move_to(cr, 40, c.Y(40));
                    cairo_line_to(cr, 80, c.Y(80));
                    cairo_move_to(cr, 80, c.Y(40));
                    cairo_line_to(cr, 40, c.Y(80));
                    c.stroke(pass == 0 ? hex(0x5a0c0c) : Rgb{1, 1, 1, 1}, pass == 0 ? 20 : 12);
                }
            });

    picture(out, "Shop_Panel.png", 310, 360,
            "video tile: amount at (155, 297), caption at (150, 65), icon at the middle, badge "
            "at (25, 250)",
            [](Canvas& c) {
                tile(c, hex(0x2a6fd0));
                // The two strips leave room for the icon. This one starts at y 262 and the green
                // plate below ends at 104, so a 150 high icon centred at y 180 covers 105 to 255
                // and touches neither.
                c.roundRect(30, 262, 250, 66, 20);
                c.fill(hex(0x061f4a, 0.75));
                c.glossyPlate(26, 28, 258, 76, 30, green, 5, darker(green, 0.55));
            });

    picture(out, "Shop_Icon1.png", 200, 150, "coin pile at the middle of the 310 x 360 video tile",
            [](Canvas& c) {
                // The order of the points is the stacking order. Coins are drawn from the bottom
                // row upward, so later ones overlap those beneath and the single top coin stays
                // whole.
                const double pos[][2] = {{60, 40},  {100, 34}, {140, 40}, {80, 62},  {120, 62},
                                         {100, 88}, {60, 86},  {142, 90}, {100, 112}};
                for (const auto& p : pos) coin(c, p[0], p[1], 34);
            });

    picture(out, "PD_NamePanel.png", 520, 84,
            "name field plate at (1024, 750); the field (white text, size 44) at (995, 760)",
            [](Canvas& c) {
                // Centred at (1024, 750), the plate has its corner at (764, 708), so the field at
                // (995, 760) falls at (231, 52) here. That is left of the middle, which keeps the
                // text away from the pencil at x 478.
                c.roundRect(4, 4, 512, 76, 26);
                c.fillVertical(goldDark, gold, 4, 80);
                c.roundRect(9, 9, 502, 66, 22);
                c.fillVertical(hex(0x0b2a4f), hex(0x1e4c8c), 9, 75);
                // Pencil at the right end.
                cairo_t* cr = c.cr();
                cairo_save(cr);
                // The pencil is drawn lying along the x axis, with the eraser from -26, the wood
                // from -20 and the tip ending at 20, and is then turned as a whole. In cairo's
                // y-down space a negative angle turns anticlockwise, so the tip points up and to
                // the right, ending near (492, 56). The surrounding save and restore keep the turn
                // from affecting later drawing.
                cairo_translate(cr, 478, c.Y(42));
                cairo_rotate(cr, -M_PI / 4);
                cairo_rectangle(cr, -20, -6, 30, 12);
                cairo_set_source_rgb(cr, 1, 0.8, 0.25);
                cairo_fill(cr);
                cairo_move_to(cr, 10, -6);
                cairo_line_to(cr, 20, 0);
                cairo_line_to(cr, 10, 6);
                cairo_close_path(cr);
                cairo_set_source_rgb(cr, 0.95, 0.85, 0.7);
                cairo_fill(cr);
                cairo_rectangle(cr, -26, -6, 6, 12);
                cairo_set_source_rgb(cr, 0.9, 0.4, 0.45);
                cairo_fill(cr);
                cairo_restore(cr);
            });

    picture(out, "PD_GPlayed.png", 330, 110, "games-played plate; the number at middle + (35, 10)",
            [](Canvas& c) {
                statPlate(c, hex(0x2a8a50));
                cardsIcon(c, 56, 58, 64);
            });
    picture(out, "PD_GWon.png", 330, 110, "games-won plate; the number at middle + (20, 10)",
            [](Canvas& c) {
                statPlate(c, hex(0x8a2a5a));
                trophy(c, 56, 58, 52);
            });
    picture(out, "PD_Coin.png", 330, 110, "coin plate; the number at middle + (35, 10)",
            [](Canvas& c) {
                statPlate(c, hex(0x2a4a8a));
                coin(c, 56, 55, 34);
            });

    picture(out, "Profile_Panel.png", 1600, 560,
            "photo chooser panel centred on screen; its three buttons at x 500, 1024, 1524, "
            "y 770 (overlay coordinates)",
            [](Canvas& c) {
                // Centred on the screen, the panel has its corner at (224, 488). Buttons at y 770
                // are thus centred at y 282 here and, being 380 high, cover 92 to 472, which
                // leaves the strip above them for the title at 505.
                woodPanel(c, 6, 6, 1588, 548, 44, 30, 81);
                Canvas::TextStyle st = caption(40, gold, hex(0x3d1a00), 2);
                c.text("CHOOSE YOUR PICTURE", 800, 505, st);
            });
    const char* chooser[3][2] = {{"Profile_GalBtn.png", "GALLERY"},
                                 {"Profile_CamBtn.png", "CAMERA"},
                                 {"Profile_AvtBtn.png", "AVATAR"}};
    for (int i = 0; i < 3; ++i) {
        // The lambda holds the index and its own string copy of the label, because the local table
        // of names is gone by the time the drawing runs.
        picture(out, chooser[i][0], 380, 380,
                "photo chooser button, 524 apart on the 1600 x 560 panel",
                [i, label = std::string(chooser[i][1])](Canvas& c) {
                    tile(c, i == 0 ? hex(0x2f8fd8) : i == 1 ? hex(0xd8782f) : hex(0x3aa84a));
                    cairo_t* cr = c.cr();
                    const Rgb ink = {1, 1, 1, 1};
                    if (i == 0) {  // a framed landscape
                        c.roundRect(90, 130, 200, 160, 14);
                        c.fillKeep(hex(0x9fd8ff));
                        c.stroke(ink, 10);
                        // The hills start at (95, 135) and end at x 285. These are the inner edges
                        // of the frame, whose stroke of 10 reaches 5 inward from 90, 130 and 290,
                        // so the green meets the white without covering it.
                        cairo_new_path(cr);
                        cairo_move_to(cr, 95, c.Y(135));
                        cairo_line_to(cr, 160, c.Y(220));
                        cairo_line_to(cr, 205, c.Y(170));
                        cairo_line_to(cr, 240, c.Y(205));
                        cairo_line_to(cr, 285, c.Y(135));
                        cairo_close_path(cr);
                        c.fill(hex(0x2e8b3a));
                        c.circle(245, 255, 18);
                        c.fill(hex(0xffd23a));
                    } else if (i == 1) {  // a camera
                        c.roundRect(80, 130, 220, 150, 22);
                        c.fill(hex(0x2b2b33));
                        // The viewfinder hump starts at y 270, 10 below the top of the body, so
                        // the two dark shapes join without a seam.
                        c.roundRect(150, 270, 80, 30, 8);
                        c.fill(hex(0x2b2b33));
                        c.circle(190, 205, 56);
                        c.fill(ink);
                        c.circle(190, 205, 42);
                        // The highlight is centred up and to the left of the lens centre at (190,
                        // 205), which makes the glass look rounded. The white disc of radius 56
                        // beneath it shows as a ring 14 wide.
                        c.fillRadial(hex(0x6aa8ff), hex(0x0a1a3a), 175, 220, 50);
                        c.circle(265, 255, 10);
                        c.fill(hex(0xffd23a));
                    } else {  // a smiling face
                        c.circle(190, 215, 80);
                        c.fill(hex(0xf2c38f));
                        cairo_save(cr);
                        c.circle(190, 215, 80);
                        // The hair ellipse is centred at y 292, just under the top of the head at
                        // 295, so without the clip it would stick out above. The restore lifts the
                        // clip again before the eyes and mouth are drawn.
                        cairo_clip(cr);
                        c.ellipse(190, 292, 100, 50);
                        c.fill(hex(0x3a2410));
                        cairo_restore(cr);
                        c.circle(162, 226, 10);
                        c.fill(hex(0x2b1a10));
                        c.circle(218, 226, 10);
                        c.fill(hex(0x2b1a10));
                        cairo_new_path(cr);
                        // Angles grow clockwise in cairo's y-down space, so going down from 0.85
                        // pi to 0.15 pi passes through the lowest point and gives a smile. Plain
                        // cairo_arc would take the long way round over the top.
                        cairo_arc_negative(cr, 190, c.Y(206), 38, M_PI * 0.85, M_PI * 0.15);
                        c.stroke(hex(0x2b1a10), 8);
                    }
                    c.text(label, 190, 75, caption(52, ink, hex(0x1a1a2a), 4));
                });
    }

    picture(out, "PA_PlayerTick.png", 320, 320,
            "mark at 0.7 over the chosen avatar cell: a ring round the 210 frame and a tick",
            [](Canvas& c) {
                // Six faint strokes of width 24 down to 4 lie on top of each other. The outer edge
                // gets one layer at 8%, while the middle gets all six, about 39% together, so the
                // glow fades outward without a gradient.
                for (int i = 6; i > 0; --i) {
                    c.circle(160, 160, 152);
                    c.stroke({0.3, 1, 0.4, 0.08}, i * 4.0);
                }
                // At the scale of 0.7 the radius of 152 becomes about 106, just outside the 105 of
                // a 210 frame's half width.
                c.circle(160, 160, 152);
                c.stroke(hex(0x3be35a), 9);
                c.circle(262, 62, 44);
                c.fillKeep(hex(0x22b43c));
                c.stroke({1, 1, 1, 1}, 6);
                cairo_t* cr = c.cr();
                cairo_new_path(cr);
                cairo_move_to(cr, 240, c.Y(64));
                cairo_line_to(cr, 256, c.Y(46));
                cairo_line_to(cr, 286, c.Y(82));
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                c.stroke({1, 1, 1, 1}, 10);
            });

    picture(out, "LC_Popup.png", 2800, 1536,
            "scorecard whose own children run from x 575 to 2235 with the title at (1400, 1315): "
            "2800 wide so x 1400 is the screen centre",
            [](Canvas& c) {
                // The wood covers x 400 to 2400 of the 2800. Centred on the 2048 wide screen, the
                // picture starts at x -376, so the wood shows from 24 to 2024. The height equals
                // the screen's, so y values are the same in both.
                woodPanel(c, 400, 360, 2000, 1100, 64, 40, 91);
                // Two columns: winners on the left, the others on the right.
                c.roundRect(470, 430, 880, 790, 36);
                c.fill(hex(0xffffff, 0.06));
                c.roundRect(1450, 430, 880, 790, 36);
                c.fill(hex(0x000000, 0.12));
                // The divider stands on x 1400, in the middle of the gap between the columns,
                // which end at 1350 and start again at 1450.
                c.roundRect(1397, 440, 6, 770, 3);
                c.fill(hex(0xf7c948, 0.5));
                // Title plaque.
                c.roundRect(1050, 1255, 700, 120, 40);
                c.shadowOfPath(0, -5, 6, 0.4);
                c.roundRect(1050, 1255, 700, 120, 40);
                c.fillVertical(goldDark, gold, 1255, 1375);
                // Inset by 8 to leave a gold rim. The plaque's middle is (1400, 1315), the point
                // where the title is placed.
                c.roundRect(1058, 1263, 684, 104, 34);
                c.fillVertical(hex(0x7a1414), hex(0xc23a2a), 1263, 1367);
                trophy(c, 545, 1150, 70);
                // Strips behind the two rows of ten boxes.
                c.roundRect(470, 420, 880, 110, 30);
                c.fill(hex(0x000000, 0.18));
                c.roundRect(1450, 420, 880, 110, 30);
                c.fill(hex(0x000000, 0.18));
            });

    for (int k = 1; k <= 2; ++k) {
        picture(out, "LC_Coin" + std::to_string(k) + ".png", 300, 90,
                k == 1 ? "winner's coin plate; the amount starts at its middle (150) and fits 225"
                       : "loser's coin plate; the amount starts at its middle (150) and fits 225",
                [k](Canvas& c) {
                    // Plate 1 is green for the winners and plate 2 red for the losers. The coin
                    // stays in the left half, since the amount starts at x 150.
                    Rgb body = k == 1 ? hex(0x1b6b2e) : hex(0x7a1c1c);
                    c.roundRect(6, 8, 288, 74, 37);
                    c.fillVertical(goldDark, gold, 8, 82);
                    c.roundRect(11, 13, 278, 64, 32);
                    c.fillVertical(darker(body, 0.3), lighter(body, 0.15), 13, 77);
                    coin(c, 52, 45, 34);
                });
        picture(out, "LC_FB" + std::to_string(k) + ".png", 260, 260,
                "glow behind a 210 player frame at scale 1.1", [k](Canvas& c) {
                    cairo_t* cr = c.cr();
                    if (k == 1) {
                        // The rays begin pi/8 apart and are pi/16 wide, so ray and gap alternate
                        // evenly round the circle. The y values need no flip here: 130 is the
                        // middle of a 260 high picture either way up.
                        for (int i = 0; i < 16; ++i) {
                            double a = i * M_PI / 8;
                            cairo_new_path(cr);
                            cairo_move_to(cr, 130, 130);
                            cairo_arc(cr, 130, 130, 128, a, a + M_PI / 16);
                            cairo_close_path(cr);
                            c.fillRadial({1, 0.9, 0.4, 0.7}, {1, 0.8, 0.2, 0}, 130, 130, 128);
                        }
                        // The disc over the rays softens their meeting point. At scale 1.1 its
                        // radius is about 141, so some 36 pixels can show beyond a 210 frame.
                        c.circle(130, 130, 128);
                        c.fillRadial({1, 0.95, 0.6, 0.8}, {1, 0.8, 0.2, 0}, 130, 130, 128);
                    } else {
                        // The other side gets a dim bluish disc without rays, which keeps the two
                        // results easy to tell apart.
                        c.circle(130, 130, 128);
                        c.fillRadial({0.6, 0.7, 0.9, 0.55}, {0.3, 0.4, 0.6, 0}, 130, 130, 128);
                    }
                });
    }

    for (int s = 1; s <= 4; ++s) {
        picture(out, "LC_MBox" + std::to_string(s) + ".png", 94, 130,
                "ten box of one suit; its count sits at (47, 30)", [s](Canvas& c) {
                    c.roundRect(3, 3, 88, 124, 14);
                    c.fillVertical(goldDark, gold, 3, 127);
                    // The cream field covers y 60 to 123 and the dark one 7 to 55, leaving a gold
                    // bar of 5 between them. The suit at y 92 and the count at y 30 sit close to
                    // the middles of their fields.
                    c.roundRect(7, 60, 80, 63, 10);
                    c.fill(cream);
                    suit(c, s, 47, 92, 48, suitColour(s));
                    c.roundRect(7, 7, 80, 48, 10);
                    c.fill(hex(0x0b2a18));
                });
    }
}

}  // namespace art
