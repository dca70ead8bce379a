// Pictures of the card table: backgrounds, the table, player frames, score panels, card frames,
// the trump panel, banners and the quit popup.
#include <cmath>
#include <string>

#include "assets.h"

namespace art {

using namespace look;

namespace {

// Felt cloth: radial light, fine fibres and a faint pattern of suit pips.
void feltBackground(Canvas& c, uint64_t seed, Rgb centre, Rgb edge, bool pips) {
    // The full-canvas rectangle is the path that the radial fill paints. For a 2560 x 1536 picture
    // the light sits at (1280, 845) with radius 1642, while the farthest corner is 1534 away, so
    // the gradient still reaches the corners.
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, c.w(), c.h());
    c.fillRadial(centre, edge, c.w() / 2.0, c.h() * 0.55, std::hypot(c.w(), c.h()) * 0.55);
    if (pips) {
        // Odd rows start 120 to the right, half the 240 step, so the pips form a brick pattern.
        // The suit number stays within 1 to 4 and moves on by one per column and row: row 1, x 120
        // gives 1 + (0 + 1) % 4 = 2. Running 200 past the edges lets cut-off pips fill the border.
        for (int y = 0, row = 0; y < c.h() + 200; y += 170, ++row)
            for (int x = (row % 2) * 120; x < c.w() + 200; x += 240)
                suit(c, 1 + (x / 240 + row) % 4, x, y, 46, {1, 1, 1, 0.035});
    }
    Rng rng(seed);
    // The count follows the area, so cloths of different sizes look equally dense: 2560 x 1536
    // gives about 4369 fibres. Position, angle, length and shade come from one random sequence, so
    // adding or moving a draw changes the fibres after it.
    for (int i = 0; i < c.w() * c.h() / 900; ++i) {
        double x = rng.uniform() * c.w(), y = rng.uniform() * c.h();
        // Half a turn of angles is enough, because a straight fibre looks the same when turned by
        // 180 degrees.
        double a = rng.range(0, M_PI), l = rng.range(4, 14);
        c.setColor(rng.uniform() < 0.5 ? Rgb{0, 0, 0, 0.06} : Rgb{1, 1, 1, 0.05});
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l * std::cos(a), y + l * std::sin(a));
        cairo_stroke(cr);
    }
    c.grain(seed + 1, 0.05);
    // Vignette.
    cairo_rectangle(cr, 0, 0, c.w(), c.h());
    // Transparent black in the middle leaves the light as it was and darkens outwards. It comes
    // last so that pips, fibres and grain darken with the cloth.
    c.fillRadial({0, 0, 0, 0}, {0, 0, 0, 0.45}, c.w() / 2.0, c.h() / 2.0,
                 std::hypot(c.w(), c.h()) * 0.55);
}

// A ribbon banner across the picture with folded tails, for the big result words.
void ribbon(Canvas& c, double cy, double h, Rgb colour) {
    // Tails and folds are drawn first, so the band hides their inner ends. Heights given to raw
    // cairo calls go through c.Y, while the Canvas helpers take them as they are; y grows upwards.
    // With h 200 on a width of 1100, tail is 110 and inset 121, so the band runs from x 121 to
    // 979.
    cairo_t* cr = c.cr();
    const double w = c.w(), tail = h * 0.55, inset = tail * 1.1;
    // One set of offsets serves both ends: dir is 1 from the left edge and -1 from the right,
    // which mirrors the shape.
    for (int side = 0; side < 2; ++side) {
        double dir = side == 0 ? 1 : -1, edge = side == 0 ? 4 : w - 4;
        // The tail: lower than the band, with a notch at its outer end.
        cairo_new_path(cr);
        // The tail reaches 40 past inset, so no gap can show beside the band. For cy 165 and h 200
        // it spans y 55 to 215, with the notch at 135, exactly halfway.
        cairo_move_to(cr, edge + dir * (inset + 40), c.Y(cy + h * 0.25));
        cairo_line_to(cr, edge, c.Y(cy + h * 0.25));
        cairo_line_to(cr, edge + dir * tail * 0.6, c.Y(cy - h * 0.15));
        cairo_line_to(cr, edge, c.Y(cy - h * 0.55));
        cairo_line_to(cr, edge + dir * (inset + 40), c.Y(cy - h * 0.55));
        cairo_close_path(cr);
        c.fill(darker(colour, 0.3));
        // The fold where the tail goes behind the band.
        cairo_new_path(cr);
        // This dark triangle fills the strip between the band's foot at cy - h * 0.5 and the
        // tail's foot at cy - h * 0.55, 10 high when h is 200.
        cairo_move_to(cr, edge + dir * inset, c.Y(cy - h * 0.5));
        cairo_line_to(cr, edge + dir * (inset + 40), c.Y(cy - h * 0.55));
        cairo_line_to(cr, edge + dir * (inset + 40), c.Y(cy - h * 0.5));
        cairo_close_path(cr);
        c.fill(darker(colour, 0.6));
    }
    // The shadow goes down before the band, which then covers its upper part and leaves the dark
    // edge below.
    c.roundRect(inset, cy - h / 2, w - 2 * inset, h, 12);
    c.shadowOfPath(0, -6, 6, 0.35);
    c.roundRect(inset, cy - h / 2, w - 2 * inset, h, 12);
    c.fillVertical(darker(colour, 0.2), lighter(colour, 0.2), cy - h / 2, cy + h / 2);
    // The gloss covers the upper part from h * 0.1 to h * 0.45 above the centre, stopping short of
    // the band's top at h * 0.5.
    c.roundRect(inset, cy + h * 0.1, w - 2 * inset, h * 0.35, 10);
    c.fill({1, 1, 1, 0.12});
    c.roundRect(inset + 10, cy - h / 2 + 10, w - 2 * inset - 20, h - 20, 8);
    c.stroke({1, 0.9, 0.5, 0.7}, 3);
}

// Centres one line of display text across the picture. Outline and shadow scale with size, so
// large and small words keep the same look: size 150 gives an outline of 10.5 and an offset of
// 7.5. The width limit is 80% of the canvas, 880 on a banner 1100 wide.
void bigWords(Canvas& c, const std::string& s, double cy, double size, Rgb fill, Rgb top,
              Rgb outline) {
    Canvas::TextStyle st;
    st.face = Face::Display;
    st.size = size;
    st.fill = fill;
    st.fillTop = top;
    st.outline = outline;
    st.outlineWidth = size * 0.07;
    st.shadow = {0, 0, 0, 0.45};
    st.shadowOffset = size * 0.05;
    st.maxWidth = c.w() * 0.8;
    c.text(s, c.w() / 2.0, cy, st);
}

// Metal ring of a player frame (gold, bevelled).
void frameRing(Canvas& c, double cx, double cy, double ro, double ri) {
    cairo_t* cr = c.cr();
    // Both circles must be in one path: the even-odd rule then leaves the inner one open, so a
    // picture under the ring shows through.
    c.circle(cx, cy, ro);
    c.circle(cx, cy, ri);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fillVertical(goldDark, lighter(gold, 0.45), cy - ro, cy + ro);
    // The fill rule belongs to the shared cairo context, so it is put back before later shapes are
    // filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    c.circle(cx, cy, ro - 1);
    c.stroke(darker(goldDark, 0.4), 2);
    c.circle(cx, cy, ri + 1);
    c.stroke(darker(goldDark, 0.5), 3);
    c.circle(cx, cy, (ro + ri) / 2);
    c.stroke({1, 1, 0.85, 0.35}, 2);
}

// Draws a band round a centred card, with a soft glow under it when glow is above zero. A 200 x
// 270 canvas puts the card at (10, 10), leaving 10 on each side.
void cardBand(Canvas& c, Rgb colour, double glow) {
    // The card sits in the middle at 180 x 250; the band hugs its edge.
    double x = (c.w() - 180) / 2.0, y = (c.h() - 250) / 2.0;
    // Passes run from wide and faint to narrow and strong, so the light fades outwards. Glow 8
    // gives i = 8, 6, 4, 2, widths from 19.2 down to 10.8 and opacity from about 0.06 up to 0.39.
    // Dividing by glow + 1 keeps the widest pass above zero. With glow 0 the loop does not run.
    for (int i = static_cast<int>(glow); i > 0; i -= 2) {
        c.roundRect(x - 2, y - 2, 184, 254, 16);
        c.stroke({colour.r, colour.g, colour.b, 0.5 * (1.0 - i / (glow + 1))}, 8 + i * 1.4);
    }
    // The line is 7 wide and centred 1.5 outside the card, so it covers 2 of the card's rim and
    // leaves no gap. The thin dark line that follows lies on the band's outer edge, 5 outside the
    // card.
    c.roundRect(x - 1.5, y - 1.5, 183, 253, 15);
    c.stroke(colour, 7);
    c.roundRect(x - 5, y - 5, 190, 260, 18);
    c.stroke(darker(colour, 0.35), 1.5);
}

}  // namespace

// Each entry gives a name, a size, a note on the use and a lambda that paints in the picture's own
// coordinates, later shapes covering earlier ones. Sizes and positions in the notes are tied to
// the drawing, so change both together.
void addTablePictures(Assets& out) {
    // At 0.8 scale, 2560 becomes 2048, which is exactly twice the centre x of 1024.
    picture(out, "PA_BG.jpg", 2560, 1536,
            "full screen background at (1024, 768): 2560 wide so it still covers the screen under "
            "the long screens' layer, which is drawn 0.8 as wide",
            [](Canvas& c) { feltBackground(c, 11, hex(0x23804a), hex(0x0a3a20), true); });

    picture(out, "MS_LS_BG.jpg", 2732, 1536,
            "background whose own coordinates hold the mode buttons (x 660, 1110), stake "
            "panel (1905) and plus button (2270): 2732 wide so that group is centred on screen",
            [](Canvas& c) {
                feltBackground(c, 12, hex(0x1f6f8a), hex(0x082a3c), true);
                // Two soft spotlights behind the mode group and the stake group.
                c.ellipse(885, 760, 560, 520);
                // The light is centred at 885, halfway between the mode buttons at 660 and 1110.
                // It fades to nothing at 560, so little is left where the ellipse ends at 520
                // above and below, and no hard edge shows.
                c.fillRadial({1, 1, 1, 0.10}, {1, 1, 1, 0}, 885, 760, 560);
                c.ellipse(1905, 760, 560, 520);
                c.fillRadial({1, 1, 1, 0.10}, {1, 1, 1, 0}, 1905, 760, 560);
            });

    picture(
        out, "PA_PlayTable.png", 1800, 1100,
        "table at (1024, 768) under the seats at x 150 and 1900 and y 550 to 1100", [](Canvas& c) {
            cairo_t* cr = c.cr();
            // The table spans y 24 to 1080, with slightly more room below than above for the
            // falling shadow. Radius 470 is under half the height of 1056, which leaves short
            // straight sides of 116.
            double x = 20, y = 24, w = 1760, h = 1056, r = 470;
            c.roundRect(x, y, w, h, r);
            c.shadowOfPath(0, -10, 16, 0.5);
            c.roundRect(x, y, w, h, r);
            // The final argument has to keep the path, because cairo_clip below uses it to hold
            // the grain inside the wood. Save and restore bracket the clip, since a clip can
            // otherwise only shrink.
            c.fillVertical(woodDark, woodLight, y, y + h, true);
            cairo_save(cr);
            cairo_clip(cr);
            woodGrain(c, x, y, w, h, 21);
            cairo_restore(cr);
            c.roundRect(x + 4, y + 4, w - 8, h - 8, r - 4);
            c.stroke({1, 0.9, 0.7, 0.3}, 4);
            // Width of the wooden rim. The inner shapes take it off the radius too, 470 - 64 = 406
            // for the cloth and 414 for the gold, so the curves stay parallel. The cloth covers
            // the gold except for a strip 8 wide.
            double b = 64;
            c.roundRect(x + b - 8, y + b - 8, w - 2 * b + 16, h - 2 * b + 16, r - b + 8);
            c.fillVertical(goldDark, gold, y + b, y + h - b);
            c.roundRect(x + b, y + b, w - 2 * b, h - 2 * b, r - b);
            c.fillRadial(hex(0x2f9a5a), hex(0x145a32), c.w() / 2.0, c.h() / 2.0 + 60, 900, true);
            cairo_save(cr);
            cairo_clip(cr);
            c.roundRect(x + b - 24, y + b - 24, w - 2 * b + 48, h - 2 * b + 48, r - b);
            c.stroke({0, 0, 0, 0.4}, 40);
            cairo_restore(cr);
            // Play area line and a faint name in the middle of the cloth.
            c.roundRect(300, 250, 1200, 600, 300);
            c.stroke({1, 1, 1, 0.12}, 5);
            Canvas::TextStyle st;
            st.face = Face::Display;
            st.size = 120;
            st.fill = {1, 1, 1, 0.07};
            c.text("VESKA", 900, 560, st);
            // The four pips stand at x 640, 813, 986 and 1159, centred on the word at 900 to
            // within half a unit.
            for (int s = 1; s <= 4; ++s) suit(c, s, 640 + (s - 1) * 173, 420, 50, {1, 1, 1, 0.07});
            c.grain(22, 0.03);
        });

    // At y 850 a height of 1800 covers -50 to 1750, and at 768 it covers -132 to 1668, so both
    // reach past a screen 1536 high.
    picture(out, "MsgBG.png", 2560, 1800,
            "dim behind popups at (1024, 768), also at (1024, 850) and under a layer scaled "
            "0.8 wide: large enough to cover the screen in every case",
            [](Canvas& c) {
                cairo_rectangle(c.cr(), 0, 0, c.w(), c.h());
                c.fill({0, 0, 0, 0.62});
            });

    picture(out, "PA_PlayerFrame.png", 210, 210,
            "player frame: the avatar list's cells are 225 x 210, and a photo 197 wide covers "
            "the clip (this picture at 0.85, a 178 disc); filled inside, transparent outside",
            [](Canvas& c) {
                // The disc's radius of 89 runs 2 under the ring, whose hole is 87, so no gap opens
                // between them. The light is 20 above the middle.
                c.circle(105, 105, 89);
                c.fillRadial(hex(0x1d5e3c), hex(0x0a2617), 105, 125, 95);
                frameRing(c, 105, 105, 104, 87);
            });

    // The radii must match those in PA_PlayerFrame.png, or the front ring will not lie on the one
    // behind the photo.
    picture(out, "PA_PlayerFrameF.png", 210, 210, "front ring drawn over the picture in the frame",
            [](Canvas& c) { frameRing(c, 105, 105, 104, 87); });

    picture(out, "TurnRing.png", 256, 256,
            "ring round the 210 frame of the seat to move; it turns, so it has marks",
            [](Canvas& c) {
                cairo_t* cr = c.cr();
                // Ten faint strokes share one centre line and overlap there, building up to about
                // 0.4 opacity and thinning outwards. The widest, 26, reaches radius 127 and just
                // fits the 256 picture.
                for (int i = 10; i > 0; --i) {
                    c.circle(128, 128, 114);
                    c.stroke({1, 0.85, 0.2, 0.05}, i * 2.6);
                }
                c.circle(128, 128, 114);
                c.stroke(hex(0xffd23a), 6);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                // Marks start every 30 degrees and last about 13, and the round caps lengthen them
                // slightly. Every third one is white, which puts four white marks at right angles.
                for (int i = 0; i < 12; ++i) {
                    double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
                    cairo_new_path(cr);
                    cairo_arc(cr, 128, 128, 122, a0, a1);
                    c.stroke(i % 3 == 0 ? Rgb{1, 1, 1, 0.95} : hex(0xffe680), 5);
                }
            });

    picture(out, "PA_PlayerNamePanel.png", 200, 46,
            "plate behind a seat name (black bold text, size 30) across the foot of the 210 "
            "frame",
            [](Canvas& c) {
                c.roundRect(3, 3, 194, 40, 20);
                c.fillVertical(goldDark, gold, 3, 43);
                // The cream plate is 3 smaller on every side, which leaves the gold as a rim.
                c.roundRect(6, 6, 188, 34, 17);
                c.fillVertical(hex(0xe9dcbc), hex(0xfffaf0), 6, 40);
            });

    for (int team = 1; team <= 2; ++team) {
        std::string name = "PA_HandsCntPanel_" + std::to_string(team) + ".png";
        std::string why = team == 1
                              ? "ten marks at x 222, 162, 104, 45, y 74; hands count at (312, 114)"
                              : "ten marks at x 222, 162, 104, 45, y 46; hands count at (312, 86)";
        // Capturing team by value gives the drawing its own copy, independent of the loop
        // variable.
        picture(out, name, 380, 170, why, [team](Canvas& c) {
            woodPanel(c, 2, 2, 376, 166, 22, 10, 30 + team, hex(0x123d28));
            // Team 2 has its marks and count 28 lower. That frees the top for its name at y 145,
            // while team 1 has its name at the foot, at y 27.
            double markY = team == 1 ? 74 : 46, handsY = team == 1 ? 114 : 86;
            // Suits run from right to left, so suit 1 is at 222 and suit 4 at 45.
            const double xs[4] = {222, 162, 104, 45};  // suit 1..4
            for (int s = 1; s <= 4; ++s) {
                double x = xs[s - 1];
                c.roundRect(x - 26, markY - 26, 52, 52, 10);
                c.fill(hex(0x06180e, 0.85));
                c.roundRect(x - 26, markY - 26, 52, 52, 10);
                c.stroke(hex(0xd9a93a, 0.8), 2);
                // The pip's disc starts 28 above the mark's centre and the box ends at 26, leaving
                // a gap of 2.
                c.circle(x, markY + 45, 17);
                c.fill(cream);
                suit(c, s, x, markY + 45, 24, suitColour(s));
            }
            // The count's plate spans y 44 to 156 for team 1 and 16 to 128 for team 2, and its
            // middle, 268 + 44, is the count's x of 312.
            c.roundRect(268, handsY - 70, 88, 112, 14);
            c.fillVertical(hex(0xe7d7b0), hex(0xfffaf0), handsY - 70, handsY + 42);
            c.roundRect(268, handsY - 70, 88, 112, 14);
            c.stroke(goldDark, 3);
            Canvas::TextStyle cap;
            cap.face = Face::Bold;
            cap.size = 20;
            cap.fill = hex(0x4a2a0c);
            c.text("HANDS", 312, handsY - 52, cap);
            Canvas::TextStyle teamSt;
            teamSt.face = Face::Bold;
            teamSt.size = 22;
            teamSt.fill = gold;
            teamSt.outline = {0, 0, 0, 0.6};
            teamSt.outlineWidth = 1.5;
            c.text(team == 1 ? "YOUR TEAM" : "OPPONENTS", 133, team == 1 ? 27 : 145, teamSt);
        });
    }

    picture(out, "PA_SJPanel.png", 170, 200,
            "trump panel; the 110 suit icon sits at its middle (85, 100), caption above",
            [](Canvas& c) {
                woodPanel(c, 2, 2, 166, 196, 20, 9, 41, hex(0xfbf1d6));
                // An icon 110 high centred at y 100 ends at 155, so the caption plate starting at
                // 160 stays clear of it.
                c.roundRect(11, 160, 148, 30, 10);
                c.fill(hex(0x7a1f1f));
                Canvas::TextStyle st;
                st.face = Face::Bold;
                st.size = 24;
                st.fill = gold;
                c.text("TRUMP", 85, 175, st);
            });

    for (int s = 1; s <= 4; ++s) {
        picture(out, "PA_SJ_SignIcon_" + std::to_string(s) + ".png", 110, 110,
                "suit icon inside the 170 x 200 trump panel", [s](Canvas& c) {
                    // The larger white suit goes first and shows round the coloured one as a
                    // border.
                    suit(c, s, 55, 55, 104, {1, 1, 1, 1});
                    suit(c, s, 55, 55, 90, suitColour(s));
                    c.ellipse(42, 70, 14, 8);
                    c.fill({1, 1, 1, 0.25});
                });
    }

    picture(out, "PA_BetPanel.png", 400, 140,
            "pot panel; the pot label starts at (175, 90) and fits 200 wide", [](Canvas& c) {
                c.roundRect(40, 22, 352, 104, 52);
                c.shadowOfPath(0, -4, 5, 0.4);
                c.roundRect(40, 22, 352, 104, 52);
                c.fillVertical(goldDark, gold, 22, 126);
                // Moving in by 6 and cutting the radius from 52 to 46 keeps the ends round and the
                // gold rim even.
                c.roundRect(46, 28, 340, 92, 46);
                c.fillVertical(hex(0x3b1d0c), hex(0x6b3a1a), 28, 120);
                // The pile is drawn from the bottom up, so higher coins overlap lower ones. They
                // rise by 16 and swing between x 78 and 86.
                for (int i = 0; i < 4; ++i) coin(c, 78 + (i % 2) * 8, 42 + i * 16, 40);
                Canvas::TextStyle st;
                st.face = Face::Bold;
                st.size = 22;
                st.fill = gold;
                c.text("POT", 275, 45, st);
            });

    picture(out, "PA_CoinPanelB.png", 470, 140,
            "balance panel; coin label from (140, 90) fits 225 wide, plus sign at (415, 70)",
            [](Canvas& c) {
                c.roundRect(40, 30, 420, 104, 52);
                c.shadowOfPath(0, -4, 5, 0.4);
                c.roundRect(40, 30, 420, 104, 52);
                c.fillVertical(goldDark, gold, 30, 134);
                c.roundRect(46, 36, 408, 92, 46);
                c.fillVertical(hex(0x061f4a), hex(0x1b4f9a), 36, 128);
                c.roundRect(60, 86, 380, 34, 17);
                c.fill({1, 1, 1, 0.10});
                coin(c, 64, 78, 58);
            });

    picture(out, "Coin_Particle.png", 64, 64, "flying coin and coin particle texture",
            [](Canvas& c) { coin(c, 32, 32, 29); });

    picture(out, "CompToolStar.png", 64, 64,
            "white star of the result celebration particles (tinted by the particle colours)",
            [](Canvas& c) {
                c.circle(32, 32, 30);
                c.fillRadial({1, 1, 1, 0.55}, {1, 1, 1, 0}, 32, 32, 30);
                // The star call only lays the path; the fill after it gives the colour. White
                // matters here because tinting it yields the particle's own colour.
                star(c, 32, 32, 28, 11);
                c.fill({1, 1, 1, 1});
            });

    picture(out, "WhiteB.png", 200, 270, "white edge round a 180 x 250 card (behind or over it)",
            [](Canvas& c) {
                cardBand(c, {1, 1, 1, 1}, 0);
            });
    picture(out, "CIWhiteB.png", 200, 270,
            "gold glowing edge round a 180 x 250 trump card in the trick",
            [](Canvas& c) { cardBand(c, hex(0xffc21a), 8); });
    picture(out, "GreenF.png", 200, 270, "green glowing edge round a 180 x 250 trump card in hand",
            [](Canvas& c) { cardBand(c, hex(0x39e35a), 8); });
    // This has the card's own size, without the 10 margin of the bands, so it lines up when placed
    // at the card's position.
    picture(out, "BlackF.png", 180, 250, "shade over a 180 x 250 card that may not be played",
            [](Canvas& c) {
                c.roundRect(0.5, 0.5, 179, 249, 14);
                c.fill({0, 0, 0, 0.5});
            });

    picture(out, "BackBtn.png", 150, 150, "round back button in the top-left corner",
            [](Canvas& c) {
                roundButton(c, 75, 75, 68, blue);
                cairo_t* cr = c.cr();
                cairo_new_path(cr);
                // The arrow is symmetrical about y 75: the head reaches 32 up and down, the shaft
                // 14.
                cairo_move_to(cr, 42, c.Y(75));
                cairo_line_to(cr, 76, c.Y(107));
                cairo_line_to(cr, 76, c.Y(89));
                cairo_line_to(cr, 108, c.Y(89));
                cairo_line_to(cr, 108, c.Y(61));
                cairo_line_to(cr, 76, c.Y(61));
                cairo_line_to(cr, 76, c.Y(43));
                cairo_close_path(cr);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                // The path is kept for the white fill, which covers the inner half of the navy
                // line and leaves an outline 4 wide.
                c.strokeKeep(navy, 8);
                c.fill({1, 1, 1, 1});
            });

    const char* wonWords[4] = {"VESKA!", "DOUBLE VESKA!", "TRIPLE VESKA!", "FOUR VESKA!"};
    for (int n = 1; n <= 4; ++n) {
        // n starts at 1 and the array at 0, so three tens take wonWords[2]. The lambda owns a
        // string copy of the words.
        picture(out, "VeskaWonText" + std::to_string(n) + ".png", 1100, 260,
                "banner at (1024, 765) when a trick holds " + std::to_string(n) + " ten(s)",
                [words = std::string(wonWords[n - 1])](Canvas& c) {
                    bigWords(c, words, 130, 150, hex(0xf2a20c), hex(0xfff2a0), hex(0x5a2300));
                });
    }
    picture(out, "VeskabandText.png", 1300, 300,
            "banner at (1024, 765) when a team holds all four tens", [](Canvas& c) {
                // Seven stars run from x 90 to 1206, alternating between the foot and the top.
                // They come before the words, which cover them where they meet.
                for (int i = 0; i < 7; ++i) {
                    star(c, 90 + i * 186, i % 2 ? 250 : 50, 34, 14, i * 11);
                    c.fill(hex(0xfff09a, 0.9));
                }
                bigWords(c, "VESKABAND!", 150, 190, hex(0xe8410f), hex(0xffd34a), hex(0x3d0f00));
            });

    picture(out, "PA_WLText1.png", 1100, 320, "result title at (1024, 850) when your team wins",
            [](Canvas& c) {
                // The ribbon must come before the words. Its band spans y 65 to 265.
                ribbon(c, 165, 200, hex(0x1f8f3a));
                bigWords(c, "YOU WIN!", 168, 125, hex(0xf2a20c), hex(0xfff2a0), hex(0x5a2300));
            });
    picture(out, "PA_WLText2.png", 1100, 320, "result title at (1024, 850) when the opponents win",
            [](Canvas& c) {
                ribbon(c, 165, 200, hex(0x9e1f24));
                bigWords(c, "YOU LOSE!", 168, 125, hex(0xb8c4d8), hex(0xffffff), hex(0x1a2233));
            });

    // The buttons are separate pictures, 185 to either side of the middle at 410. Being 300 wide,
    // they leave 70 between them.
    picture(out, "QuitPopB.png", 820, 600,
            "quit popup; question at (410, 385), YES at (595, 130), NO at (225, 130)",
            [](Canvas& c) {
                woodPanel(c, 6, 6, 808, 588, 40, 34, 51);
                cornerPips(c, 40, 40, 740, 520, 34);
            });
    picture(out, "QuitPopY.png", 300, 140, "YES button at (595, 130) of the quit popup",
            [](Canvas& c) {
                c.glossyPlate(6, 8, 288, 124, 40, green, 6, darker(green, 0.55));
                // Face and fill stay at the TextStyle defaults, so a change to those defaults also
                // changes this label and NO.
                Canvas::TextStyle st;
                st.size = 70;
                st.outline = hex(0x0d4a14);
                st.outlineWidth = 4;
                c.text("YES", 150, 72, st);
            });
    picture(out, "QuitPopN.png", 300, 140, "NO button at (225, 130) of the quit popup",
            [](Canvas& c) {
                c.glossyPlate(6, 8, 288, 124, 40, red, 6, darker(red, 0.55));
                Canvas::TextStyle st;
                st.size = 70;
                st.outline = hex(0x5a0c0c);
                st.outlineWidth = 4;
                c.text("NO", 150, 72, st);
            });
}

}  // namespace art
