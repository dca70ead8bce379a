// Pictures of the main screen and the mode and stake selection: the logo, the round tool
// buttons, the player and free-coin buttons, the four promoted titles and the selection tiles.
#include <cmath>
#include <string>

#include "assets.h"

namespace art {

using namespace look;

namespace {

// Sets only face, size, fill, outline and outline width. Gradient top, shadow and maxWidth keep
// their TextStyle defaults, so callers that need them change the returned copy before passing it
// to c.text.
Canvas::TextStyle words(double size, Rgb fill, Rgb outline, double width,
                        Face face = Face::Display) {
    Canvas::TextStyle st;
    st.face = face;
    st.size = size;
    st.fill = fill;
    st.outline = outline;
    st.outlineWidth = width;
    return st;
}

// Coordinates have y pointing up, and c.Y turns them into cairo's downward y. Round caps add w/2
// beyond both ends, so a line of width 16 reaches 8 units past each point. Dropping the old path
// first keeps leftover segments out of the stroke.
void line(Canvas& c, double x0, double y0, double x1, double y1, Rgb col, double w) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, c.Y(y0));
    cairo_line_to(cr, x1, c.Y(y1));
    c.stroke(col, w);
}

// (cx, cy) is not the middle of the shape: it reaches 0.5 s to the left but only 0.05 s to the
// right, and 0.45 s up and down. With cx 78 and s 80 it covers x 38 to 82, which leaves the right
// side free for waves or a cross.
void speaker(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 0.5 * s, c.Y(cy + 0.18 * s));
    cairo_line_to(cr, cx - 0.25 * s, c.Y(cy + 0.18 * s));
    cairo_line_to(cr, cx + 0.05 * s, c.Y(cy + 0.45 * s));
    cairo_line_to(cr, cx + 0.05 * s, c.Y(cy - 0.45 * s));
    cairo_line_to(cr, cx - 0.25 * s, c.Y(cy - 0.18 * s));
    cairo_line_to(cr, cx - 0.5 * s, c.Y(cy - 0.18 * s));
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroke first, fill second: the white fill covers the inner half of the 8-unit outline, so 4
    // units of navy show around an unthinned body.
    c.strokeKeep(navy, 8);
    c.fill({1, 1, 1, 1});
}

// The four promoted titles: invented games of the same house, each with its own colours.
struct Promo {
    const char* title;
    const char* tagline;
    // Packed as 0xRRGGBB and turned into an Rgb by hex() when the background is painted.
    uint32_t colour;
};
// Titles are numbered from 1, so title n is entry n - 1. The same n picks the case in promoEmblem
// and the number in the picture names, so reordering the rows means reordering the emblem cases
// too.
const Promo kPromos[4] = {{"Kite Duel Skies", "Cut the strings, rule the sky!", 0x2a8fe0},
                          {"Monsoon Marbles", "Flick, roll and splash to win!", 0x1fa39a},
                          {"Chai Stall Rush", "Brew fast, serve the whole street!", 0xb8322a},
                          {"Lotus Pond Tiles", "Calm tile puzzles on still water.", 0xc2408f}};

// The emblem of promoted title n, drawn around (cx, cy) at size s.
void promoEmblem(Canvas& c, int n, double cx, double cy, double s) {
    // Offsets are fractions of s, so one drawing serves both the icon (s = 70) and the posters.
    // Numbers 1 to 3 have their own case and 4 falls to the default. Not every emblem stays within
    // s/2 of the centre: the kite's tail ends 0.6 s below it.
    cairo_t* cr = c.cr();
    switch (n) {
        case 1: {  // a kite on its string
            cairo_new_path(cr);
            cairo_move_to(cr, cx, c.Y(cy + 0.45 * s));
            cairo_line_to(cr, cx + 0.32 * s, c.Y(cy + 0.05 * s));
            cairo_line_to(cr, cx, c.Y(cy - 0.35 * s));
            cairo_line_to(cr, cx - 0.32 * s, c.Y(cy + 0.05 * s));
            cairo_close_path(cr);
            c.fillKeep(hex(0xff4a4a));
            c.stroke({1, 1, 1, 1}, 0.03 * s);
            // The two spars join opposite corners of the kite and are drawn after the red fill,
            // which would otherwise hide them.
            line(c, cx, cy + 0.45 * s, cx, cy - 0.35 * s, {1, 1, 1, 0.9}, 0.02 * s);
            line(c, cx - 0.32 * s, cy + 0.05 * s, cx + 0.32 * s, cy + 0.05 * s, {1, 1, 1, 0.9},
                 0.02 * s);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, c.Y(cy - 0.35 * s));
            // The control points swing left and then right, which bends the tail into an S that
            // starts at the kite's lowest corner.
            cairo_curve_to(cr, cx - 0.1 * s, c.Y(cy - 0.45 * s), cx + 0.1 * s, c.Y(cy - 0.5 * s),
                           cx - 0.05 * s, c.Y(cy - 0.6 * s));
            c.stroke(hex(0xffe14a), 0.03 * s);
            break;
        }
        case 2:  // three glass marbles
            for (int i = 0; i < 3; ++i) {
                // The middle marble sits 0.2 s higher than its neighbours. Centres are then
                // sqrt(0.3² + 0.2²) = 0.36 s apart, twice the radius of 0.18 s, so the marbles
                // just touch.
                double mx = cx + (i - 1) * 0.3 * s, my = cy - 0.05 * s + (i == 1 ? 0.2 * s : 0);
                const uint32_t cols[3] = {0x3a7bff, 0xff5a3a, 0x3ad66a};
                c.circle(mx, my, 0.18 * s);
                // The light centre of the gradient is moved up and to the left, the same side as
                // the small white highlight below, so that both suggest one light source.
                c.fillRadial(lighter(hex(cols[i]), 0.6), darker(hex(cols[i]), 0.3), mx - 0.06 * s,
                             my + 0.06 * s, 0.22 * s);
                c.circle(mx - 0.06 * s, my + 0.07 * s, 0.04 * s);
                c.fill({1, 1, 1, 0.8});
            }
            break;
        case 3: {  // a steaming glass of tea
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 0.25 * s, c.Y(cy + 0.15 * s));
            cairo_line_to(cr, cx + 0.25 * s, c.Y(cy + 0.15 * s));
            cairo_line_to(cr, cx + 0.18 * s, c.Y(cy - 0.35 * s));
            cairo_line_to(cr, cx - 0.18 * s, c.Y(cy - 0.35 * s));
            cairo_close_path(cr);
            c.fillKeep(hex(0xc8732a));
            c.stroke({1, 1, 1, 1}, 0.03 * s);
            for (int i = -1; i <= 1; ++i) {
                cairo_new_path(cr);
                // Steam starts at 0.22 s, a little above the rim at 0.15 s. The three wisps stand
                // 0.12 s apart, and opposite control offsets of 0.08 s give each one its wave.
                cairo_move_to(cr, cx + i * 0.12 * s, c.Y(cy + 0.22 * s));
                cairo_curve_to(cr, cx + i * 0.12 * s - 0.08 * s, c.Y(cy + 0.32 * s),
                               cx + i * 0.12 * s + 0.08 * s, c.Y(cy + 0.4 * s), cx + i * 0.12 * s,
                               c.Y(cy + 0.5 * s));
                c.stroke({1, 1, 1, 0.85}, 0.03 * s);
            }
            break;
        }
        default:  // a lotus over stacked blocks
            for (int i = 0; i < 3; ++i) {
                const uint32_t cols[3] = {0xffd23a, 0x3ad6c8, 0x8a5aff};
                // Blocks are 0.24 s wide at a pitch of 0.26 s, leaving gaps of 0.02 s. The row
                // runs from -0.38 s to +0.38 s and so is centred on cx.
                c.roundRect(cx - 0.38 * s + i * 0.26 * s, cy - 0.45 * s, 0.24 * s, 0.24 * s,
                            0.04 * s);
                c.fill(hex(cols[i]));
            }
            for (int i = -2; i <= 2; ++i) {
                cairo_save(cr);
                // The origin moves to the common foot of the petals, so each rotation of 0.4
                // radians swings a petal about that point. The five angles run from -0.8 to 0.8.
                cairo_translate(cr, cx, c.Y(cy - 0.1 * s));
                cairo_rotate(cr, i * 0.4);
                cairo_scale(cr, 0.11 * s, 0.3 * s);
                // A unit circle centred at (0, -1) touches the origin, so scaling makes an ellipse
                // 0.6 s tall standing on the foot; negative y is up here because this is cairo's
                // own direction.
                cairo_arc(cr, 0, -1, 1, 0, 2 * M_PI);
                // Cairo keeps path points already transformed, so the petal stays in place after
                // the restore. The gradient below can then use ordinary picture coordinates, from
                // the foot at cy - 0.1 s to the tip of an upright petal at cy + 0.5 s.
                cairo_restore(cr);
                c.fillVertical(hex(0xff7ab8), hex(0xffd6ea), cy - 0.1 * s, cy + 0.5 * s);
            }
            break;
    }
}

void promoBackground(Canvas& c, int n, double r) {
    // n must be 1 to 4, as the table is indexed without a check. r is the corner radius of the
    // gold frame and has to exceed 8, because the inner panel uses r - 8.
    Rgb base = hex(kPromos[n - 1].colour);
    c.roundRect(4, 4, c.w() - 8, c.h() - 8, r);
    c.fillVertical(goldDark, lighter(gold, 0.3), 4, c.h() - 4);
    // Inset 8 units further than the gold plate, with the radius cut by the same 8, so the visible
    // frame keeps an even width round the corners.
    c.roundRect(12, 12, c.w() - 24, c.h() - 24, r - 8);
    c.fillRadial(lighter(base, 0.4), darker(base, 0.45), c.w() * 0.4, c.h() * 0.7,
                 std::hypot(c.w(), c.h()) * 0.6);
    // The seed depends only on the title, so its speckles come out the same on each run. Every
    // speckle draws x, y, radius and opacity in that order; adding or moving a draw changes all
    // the speckles after it.
    Rng rng(100 + n);
    for (int i = 0; i < 30; ++i) {
        double x = rng.range(20, c.w() - 20), y = rng.range(20, c.h() - 20);
        c.circle(x, y, rng.range(3, 10));
        c.fill({1, 1, 1, rng.range(0.05, 0.2)});
    }
}

// Promotional poster: emblem on the left, the title, a tagline and a play button.
void promoPoster(Canvas& c, int n, double closeX, double closeY) {
    // Everything is placed by fractions of the picture size, so the wide and the 4:3 poster share
    // this code. Only the close button's position is passed in.
    promoBackground(c, n, 40);
    const Promo& p = kPromos[n - 1];
    double w = c.w(), h = c.h();
    // The smaller limit wins: a 980 x 510 poster gets 382.5 from its height, while an 880 x 660
    // one gets 369.6 from its width.
    double emblem = std::min(w * 0.42, h * 0.75);
    promoEmblem(c, n, w * 0.25, h * 0.5, emblem);
    double tx = w * 0.68;
    // The text column is centred on 0.68 w and 0.56 w wide, so it spans 0.40 w to 0.96 w. On the
    // 980-wide poster that is about 392 to 941.
    double tw = w * 0.56;
    Canvas::TextStyle t = words(h * 0.14, {1, 1, 1, 1}, hex(0x141430), 5);
    t.maxWidth = tw;
    c.text(p.title, tx, h * 0.68, t);
    Canvas::TextStyle tag = words(h * 0.06, hex(0xfff4c0), {0, 0, 0, 0.5}, 2, Face::Bold);
    tag.maxWidth = tw;
    c.text(p.tagline, tx, h * 0.5, tag);
    // The plate is 300 x 100 whatever the poster size. Starting at tx - 150 centres it on the text
    // column, and its label sits 50 above its lower edge, at half its height.
    c.glossyPlate(tx - 150, h * 0.2, 300, 100, 40, green, 6, darker(green, 0.55));
    c.text("PLAY", tx, h * 0.2 + 50, words(56, {1, 1, 1, 1}, hex(0x0d4a14), 4));
    // Keep the corner under the close button quiet.
    c.circle(closeX, closeY, 52);
    c.fill({0, 0, 0, 0.2});
}

// Selection tile of the mode screen.
void modeTile(Canvas& c, Rgb base) {
    // Layers go down from back to front: shadow, gold frame, coloured panel. The callers add cards
    // and text on top, so this has to run first in a tile.
    c.roundRect(8, 8, c.w() - 16, c.h() - 16, 40);
    c.shadowOfPath(0, -8, 8, 0.45);
    // The outline is traced a second time because the first tracing served the shadow.
    c.roundRect(8, 8, c.w() - 16, c.h() - 16, 40);
    c.fillVertical(goldDark, lighter(gold, 0.3), 8, c.h() - 8);
    // A further inset of 12 units leaves a gold rim of that width around the panel.
    c.roundRect(20, 20, c.w() - 40, c.h() - 40, 30);
    c.fillRadial(lighter(base, 0.3), darker(base, 0.4), c.w() / 2.0, c.h() * 0.62, c.h() * 0.7);
}

}  // namespace

// These two are declared outside the unnamed namespace to keep external linkage. Moved inside it,
// they would name separate functions local to this source, and the calls below would find no
// definition.
void paintCard(Canvas& dst, int suitNo, int number, double cx, double cy, double scale,
               double rotDeg);
void paintCardBack(Canvas& dst, double cx, double cy, double scale, double rotDeg);

void addScreenPictures(Assets& out) {
    // In each entry below, the painter works in the picture's own pixels with the origin at the
    // lower left, while the text records how the game places the picture. Changing a size or an
    // inner position therefore means checking the numbers in that text.
    picture(out, "MS_DSBtn1.png", 600, 240, "play button at (1024, 300) under the logo",
            [](Canvas& c) {
                c.glossyPlate(10, 14, 580, 212, 90, hex(0xf59a1c), 9, hex(0x7a3a00));
                Canvas::TextStyle st = words(120, {1, 1, 1, 1}, hex(0x6a2a00), 7);
                st.shadow = {0, 0, 0, 0.35};
                st.shadowOffset = 5;
                c.text("PLAY", 300, 120, st);
            });

    picture(out, "MS_DSBtn2.png", 1100, 760,
            "logo at (1024, 825), between the top row (1375) and the play button (300)",
            [](Canvas& c) {
                // The four tens fanned behind the name of the game.
                for (int s = 1; s <= 4; ++s)
                    paintCard(c, s, 10, 550 + (s - 2.5) * 150, 470 - std::abs(s - 2.5) * 30, 1.45,
                              (2.5 - s) * 14);
                // Drawn after the four cards so the name lies over their lower part. The cards
                // stand at x 325, 475, 625 and 775, tilted by 21, 7, -7 and -21 degrees, with the
                // outer two 30 lower than the inner two.
                Canvas::TextStyle st = words(230, hex(0xf2a20c), hex(0x4a1c00), 14);
                st.fillTop = hex(0xfff4b0);
                st.shadow = {0, 0, 0, 0.5};
                st.shadowOffset = 10;
                c.text("VESKA", 550, 215, st);
                // The ribbon spans x 330 to 770 and y 50 to 120, so its label belongs at the
                // middle, (550, 85).
                c.roundRect(330, 50, 440, 70, 35);
                c.fillKeep(hex(0x9e1f24));
                c.stroke(gold, 5);
                c.text("CARD GAME", 550, 85, words(48, {1, 1, 1, 1}, hex(0x3a0808), 3, Face::Bold));
            });

    struct Tool {
        const char* name;
        const char* why;
        // Selects the case in the painter's switch below; 4 is handled by the default case.
        int icon;
    };
    const Tool tools[5] = {{"MS_Sound.png", "sound switch (on) in the top row, 200 apart", 0},
                           {"MS_Mute.png", "sound switch (off) in the top row, 200 apart", 1},
                           {"MS_Help.png", "help button in the top row, 200 apart", 2},
                           {"MS_Share.png", "share button in the top row, 200 apart", 3},
                           {"MS_Rate.png", "rate button in the top row, 200 apart", 4}};
    for (const Tool& t : tools) {
        // The icon number is copied into the lambda, so the painter does not depend on the local
        // tools array or the loop reference still existing when it runs.
        picture(out, t.name, 170, 170, t.why, [icon = t.icon](Canvas& c) {
            roundButton(c, 85, 85, 80, icon == 1 ? hex(0x8a8f99) : blue);
            cairo_t* cr = c.cr();
            const Rgb white = {1, 1, 1, 1};
            switch (icon) {
                case 0:
                    speaker(c, 78, 85, 80);
                    for (int i = 1; i <= 2; ++i) {
                        cairo_new_path(cr);
                        // The arcs have radii 24 and 42 and open to the right, 0.8 radians either
                        // side of the horizontal. Being symmetric about that axis, they look the
                        // same despite cairo's flipped y.
                        cairo_arc(cr, 84, c.Y(85), 18.0 * i + 6, -0.8, 0.8);
                        c.stroke(white, 7);
                    }
                    break;
                case 1:
                    // The speaker stands 6 units further left than in the sound-on picture, ending
                    // at x 76, to make room for the cross between 100 and 128.
                    speaker(c, 72, 85, 80);
                    line(c, 100, 70, 128, 100, hex(0xe03030), 9);
                    line(c, 100, 100, 128, 70, hex(0xe03030), 9);
                    break;
                case 2: {
                    Canvas::TextStyle st = words(100, white, navy, 5);
                    c.text("?", 85, 85, st);
                    break;
                }
                case 3: {
                    const double pts[3][2] = {{58, 85}, {112, 115}, {112, 55}};
                    // The links are drawn before the dots, so the discs cover the line ends and
                    // their round caps.
                    line(c, 58, 85, 112, 115, white, 7);
                    line(c, 58, 85, 112, 55, white, 7);
                    for (const auto& p : pts) {
                        c.circle(p[0], p[1], 15);
                        c.fillKeep(white);
                        c.stroke(navy, 3);
                    }
                    break;
                }
                default:
                    star(c, 85, 83, 48, 20);
                    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                    // As with the speaker, the outline goes first and the fill hides its inner
                    // half, leaving 3 of the 6 units visible.
                    c.strokeKeep(hex(0x7a4a00), 6);
                    c.fill(hex(0xffd23a));
                    break;
            }
        });
    }

    picture(out, "MS_Options.png", 170, 170,
            "options button (a gear) at the foot of the main screen, between Play and free coins",
            [](Canvas& c) {
                roundButton(c, 85, 85, 80, blue);
                cairo_t* cr = c.cr();
                cairo_save(cr);
                // With the origin on the button's centre, the eight teeth are one rectangle turned
                // in steps of 45 degrees.
                cairo_translate(cr, 85, c.Y(85));
                for (int tooth = 0; tooth < 8; ++tooth) {
                    cairo_save(cr);
                    cairo_rotate(cr, tooth * M_PI / 4);
                    // The tooth reaches from radius 50 in to 26. The disc of radius 36 added below
                    // overlaps its inner end, so no gap can show between tooth and disc.
                    cairo_rectangle(cr, -11, -50, 22, 24);
                    cairo_restore(cr);
                }
                // Without a new sub-path, cairo would join the last tooth to the start of the
                // circle with a straight line. Teeth and disc stay in one path and are filled
                // together.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, 36, 0, 2 * M_PI);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill(cr);
                // The hub hole is a navy disc painted over the white gear, not a real opening.
                // cairo_fill has already cleared the gear's path, so this circle stands alone.
                cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
                cairo_set_source_rgb(cr, navy.r, navy.g, navy.b);
                cairo_fill(cr);
                cairo_restore(cr);
            });

    picture(out, "MS_FreeCoinBtnB.png", 330, 140,
            "free-coins button (shown at 1.3); its sign sits at (75, 100) on the left",
            [](Canvas& c) {
                c.glossyPlate(8, 10, 314, 110, 50, hex(0xe8622a), 7, hex(0x6a1e00));
                Canvas::TextStyle st = words(44, {1, 1, 1, 1}, hex(0x5a1a00), 3);
                // Centred on x 236 with a limit of 150, the label stays between 161 and 311, clear
                // of the sign on the left and inside the plate, which ends at 322.
                st.maxWidth = 150;
                c.text("FREE\nCOINS", 236, 66, st);
            });

    picture(out, "MS_FreeCoinBtnT.png", 120, 120,
            "video coin badge that wiggles on the free-coin buttons and the store tile",
            [](Canvas& c) {
                coin(c, 58, 62, 52);
                // The red badge overlaps the coin's lower right and has to be painted after it.
                // The triangle below is symmetric about the badge's centre height of 34 and points
                // right, like a play sign.
                c.circle(86, 34, 26);
                c.fillKeep(red);
                c.stroke({1, 1, 1, 1}, 4);
                cairo_t* cr = c.cr();
                cairo_new_path(cr);
                cairo_move_to(cr, 78, c.Y(46));
                cairo_line_to(cr, 98, c.Y(34));
                cairo_line_to(cr, 78, c.Y(22));
                cairo_close_path(cr);
                c.fill({1, 1, 1, 1});
            });

    picture(out, "EditCoinPlus.png", 90, 90, "plus sign at (415, 70) on the coin panel",
            [](Canvas& c) {
                roundButton(c, 45, 45, 40, green);
                // Both dark bars go down before either white one. Finishing one bar at a time
                // would draw the second bar's dark edge across the first bar's white. Widths 16
                // and 9 leave a border of 3.5.
                line(c, 45, 25, 45, 65, hex(0x0d4a14), 16);
                line(c, 25, 45, 65, 45, hex(0x0d4a14), 16);
                line(c, 45, 25, 45, 65, {1, 1, 1, 1}, 9);
                line(c, 25, 45, 65, 45, {1, 1, 1, 1}, 9);
            });

    picture(out, "EditBtn.png", 90, 90, "edit sign at (410, 70) on the player panel",
            [](Canvas& c) {
                roundButton(c, 45, 45, 40, hex(0xf08a1c));
                line(c, 30, 30, 60, 60, hex(0x5a2a00), 16);
                line(c, 30, 30, 60, 60, {1, 1, 1, 1}, 9);
                // The short dark stroke comes last so that it covers the lower-left end of the
                // white shaft and forms the pencil's point.
                line(c, 26, 26, 30, 30, hex(0x5a2a00), 8);
            });

    picture(out, "MS_PlayerPanel.png", 460, 140,
            "player panel (shown at 1.15): frame at (10, 70), name from (90, 90) fitting 275, "
            "edit sign at (410, 70)",
            [](Canvas& c) {
                // The radius of 55 is half the height of 110, which makes the ends full half
                // circles. The inner panel keeps this with 49 for a height of 98.
                c.roundRect(4, 24, 452, 110, 55);
                c.shadowOfPath(0, -4, 5, 0.4);
                c.roundRect(4, 24, 452, 110, 55);
                c.fillVertical(goldDark, gold, 24, 134);
                c.roundRect(10, 30, 440, 98, 49);
                c.fillVertical(hex(0x061f4a), hex(0x1b4f9a), 30, 128);
                // A faint light band over the upper half of the panel; at 10 percent white it
                // tints the blue without hiding it.
                c.roundRect(24, 84, 400, 36, 18);
                c.fill({1, 1, 1, 0.10});
            });

    picture(out, "P_Close.png", 90, 90, "close button in the top-right corner of a promo poster",
            [](Canvas& c) {
                roundButton(c, 45, 45, 40, red);
                line(c, 31, 31, 59, 59, {1, 1, 1, 1}, 9);
                line(c, 59, 31, 31, 59, {1, 1, 1, 1}, 9);
            });

    for (int n = 1; n <= 4; ++n) {
        std::string k = std::to_string(n);
        // n is captured by value, so each of the four painters keeps its own title number after
        // the loop moves on.
        picture(out, "P" + k + "_Btn.png", 120, 130,
                "promoted title's icon, shown at 2.0 standing on (250, 50)", [n](Canvas& c) {
                    c.roundRect(4, 14, 112, 112, 26);
                    c.shadowOfPath(0, -3, 4, 0.4);
                    promoBackground(c, n, 26);
                    // At size 70 the kite's tail ends 42 below the centre, at y 34, exactly the
                    // top edge of the ribbon. A larger emblem or a lower centre would run under
                    // the ribbon, which is painted afterwards.
                    promoEmblem(c, n, 60, 76, 70);
                    c.roundRect(6, 4, 108, 30, 12);
                    c.fillKeep(hex(0x9e1f24));
                    c.stroke(gold, 2);
                    Canvas::TextStyle st = words(20, {1, 1, 1, 1}, hex(0x3a0808), 1.5);
                    c.text("PLAY", 60, 19, st);
                });
        // Both poster sizes keep the close button 40 from the right edge and 66 from the top: 980
        // - 940 and 510 - 444 here, 880 - 840 and 660 - 594 below. The darkened disc in the poster
        // uses the same point.
        picture(out, "P" + k + "_Size1.png", 980, 510,
                "promo poster at 2.0 on long screens; close button at (940, 444)",
                [n](Canvas& c) { promoPoster(c, n, 940, 444); });
        picture(out, "P" + k + "_Size2.png", 880, 660,
                "promo poster at 2.0 on 4:3 screens; close button at (840, 594)",
                [n](Canvas& c) { promoPoster(c, n, 840, 594); });
    }

    picture(out, "MS_LS_TPanel.png", 570, 170, "title plate; its label sits at (285, 85)",
            [](Canvas& c) { woodPanel(c, 6, 10, 558, 150, 40, 18, 111, hex(0x0f3a5a)); });

    picture(out, "MS_ModeBtn1.png", 420, 540,
            "hidden-trump mode tile at (660, 700), 450 from its neighbour; tick at (380, 470)",
            [](Canvas& c) {
                modeTile(c, hex(0x6a2a8a));
                paintCardBack(c, 170, 310, 1.1, 12);
                paintCardBack(c, 250, 300, 1.1, -8);
                Canvas::TextStyle q = words(150, hex(0xffd23a), hex(0x3a1000), 8);
                // The question mark is painted after both card backs, so it lies on top of the
                // pair.
                c.text("?", 250, 300, q);
                Canvas::TextStyle st = words(58, {1, 1, 1, 1}, navy, 4);
                st.maxWidth = 360;
                c.text("HIDDEN\nTRUMP", 210, 92, st);
            });
    picture(out, "MS_ModeBtn2.png", 420, 540,
            "cut mode tile at (1110, 700), 450 from its neighbour; tick at (380, 470)",
            [](Canvas& c) {
                modeTile(c, hex(0x1f6a8a));
                paintCard(c, 4, 9, 160, 320, 1.0, 14);
                paintCard(c, 1, 1, 260, 300, 1.0, -10);
                // A slash across the cards: the cut.
                line(c, 90, 180, 340, 440, {1, 1, 1, 0.85}, 12);
                // The narrower yellow line follows the same points as the translucent white one,
                // leaving 3.5 units of white on either side.
                line(c, 90, 180, 340, 440, hex(0xffd23a), 5);
                Canvas::TextStyle st = words(58, {1, 1, 1, 1}, navy, 4);
                c.text("CUT\nMODE", 210, 92, st);
            });

    picture(out, "MS_LS_ModeSelTick.png", 110, 110, "tick (at 0.9) in a mode tile's corner",
            [](Canvas& c) {
                c.circle(55, 55, 50);
                c.fillKeep(hex(0x22b43c));
                c.stroke({1, 1, 1, 1}, 6);
                cairo_t* cr = c.cr();
                cairo_new_path(cr);
                // Three points make the tick: a short stroke down to the low corner at (48, 36),
                // then a long one up to the right. Round caps and joins soften its ends and the
                // corner.
                cairo_move_to(cr, 30, c.Y(56));
                cairo_line_to(cr, 48, c.Y(36));
                cairo_line_to(cr, 82, c.Y(78));
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                c.stroke({1, 1, 1, 1}, 12);
            });

    picture(out, "MS_LS_BetP.png", 500, 190,
            "stake panel at (1905, 700) between minus (1540) and plus (2270); label fits 430",
            [](Canvas& c) {
                c.roundRect(6, 8, 488, 174, 50);
                c.shadowOfPath(0, -5, 6, 0.4);
                c.roundRect(6, 8, 488, 174, 50);
                c.fillVertical(goldDark, gold, 8, 182);
                // The panel inside the frame is 472 wide, so a label fitted to 430 keeps 21 units
                // free on both sides.
                c.roundRect(14, 16, 472, 158, 44);
                c.fillVertical(hex(0x061f4a), hex(0x1b4f9a), 16, 174);
                c.roundRect(30, 100, 440, 60, 30);
                c.fill({1, 1, 1, 0.08});
            });
    picture(out, "MS_LS_Plus.png", 170, 170, "plus button at (2270, 700)", [](Canvas& c) {
        roundButton(c, 85, 85, 80, green);
        // Dark bars first, white bars second, as on the small plus sign; widths 24 and 14 leave a
        // border of 5.
        line(c, 85, 50, 85, 120, hex(0x0d4a14), 24);
        line(c, 50, 85, 120, 85, hex(0x0d4a14), 24);
        line(c, 85, 50, 85, 120, {1, 1, 1, 1}, 14);
        line(c, 50, 85, 120, 85, {1, 1, 1, 1}, 14);
    });
    picture(out, "MS_LS_Minus.png", 170, 170, "minus button at (1540, 700)", [](Canvas& c) {
        roundButton(c, 85, 85, 80, red);
        line(c, 50, 85, 120, 85, hex(0x5a0c0c), 24);
        line(c, 50, 85, 120, 85, {1, 1, 1, 1}, 14);
    });
    picture(out, "MS_LS_Play.png", 460, 230, "play button; its label sits at (230, 120)",
            [](Canvas& c) { c.glossyPlate(10, 12, 440, 206, 80, green, 8, darker(green, 0.6)); });
}

}  // namespace art
