// The 52 card faces and the card back. Cards are 180 x 250: in the player's fan each card
// shows only its left 125 units, so the rank and suit in the top-left corner are large.
#include <cmath>
#include <string>
#include <vector>

#include "assets.h"

namespace art {

using namespace look;

namespace {

constexpr int kW = 180, kH = 250;

const char* rankText(int n) {
    static const char* names[14] = {"",  "A", "2", "3",  "4", "5", "6",
                                    "7", "8", "9", "10", "J", "Q", "K"};
    return names[n];
}

void cardBase(Canvas& c) {
    c.roundRect(1, 1, kW - 2, kH - 2, 14);
    c.fillVertical(hex(0xf4efe2), hex(0xffffff), 0, kH, true);
    c.stroke(hex(0x8a8a8a), 2);
}

// Rank and suit in one corner; the other corner is the same turned half round.
void corner(Canvas& c, int s, int n, Rgb col) {
    Canvas::TextStyle st;
    st.face = Face::Display;
    st.size = 52;
    st.fill = col;
    st.maxWidth = 40;
    c.text(rankText(n), 25, 214, st);
    suit(c, s, 25, 168, 30, col);
}

void pip(Canvas& c, int s, double x, double y, double size, Rgb col) {
    if (y < kH / 2.0 - 1) {
        cairo_t* cr = c.cr();
        cairo_save(cr);
        cairo_translate(cr, x, c.Y(y));
        cairo_rotate(cr, M_PI);
        cairo_translate(cr, -x, -c.Y(y));
        // Below the middle the pip stands on its head.
        suit(c, s, x, y, size, col);
        cairo_restore(cr);
    } else {
        suit(c, s, x, y, size, col);
    }
}

void pips(Canvas& c, int s, int n, Rgb col) {
    const double L = 67, M = 90, R = 113;
    const double t = 210, b = 40, m = 125;
    struct P {
        double x, y;
    };
    std::vector<P> p;
    auto sides = [&](std::initializer_list<double> ys) {
        for (double y : ys) p.push_back({L, y}), p.push_back({R, y});
    };
    switch (n) {
        case 2:
            p = {{M, t}, {M, b}};
            break;
        case 3:
            p = {{M, t}, {M, m}, {M, b}};
            break;
        case 4:
            sides({t, b});
            break;
        case 5:
            sides({t, b});
            p.push_back({M, m});
            break;
        case 6:
            sides({t, m, b});
            break;
        case 7:
            sides({t, m, b});
            p.push_back({M, 166});
            break;
        case 8:
            sides({t, m, b});
            p.push_back({M, 166});
            p.push_back({M, 84});
            break;
        case 9:
            sides({t, 152, 98, b});
            p.push_back({M, m});
            break;
        default:
            sides({t, 152, 98, b});
            p.push_back({M, 179});
            p.push_back({M, 71});
            break;
    }
    for (const P& q : p) pip(c, s, q.x, q.y, 32, col);
}

void crown(Canvas& c, double cx, double cy, double w, int points, Rgb col) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    double h = w * 0.55;
    cairo_move_to(cr, cx - w / 2, c.Y(cy - h / 2));
    for (int i = 0; i <= points * 2; ++i) {
        double x = cx - w / 2 + w * i / (points * 2.0);
        double y = (i % 2 == 0) ? cy + h / 2 : cy;
        cairo_line_to(cr, x, c.Y(y));
    }
    cairo_line_to(cr, cx + w / 2, c.Y(cy - h / 2));
    cairo_close_path(cr);
    c.fillKeep(col);
    c.stroke(darker(goldDark, 0.3), 2);
    for (int i = 0; i <= points; ++i) {
        c.circle(cx - w / 2 + w * i / points, cy + h / 2 + 3, 4);
        c.fill(col);
    }
}

// Half of a court card: a royal bust standing on the middle line; the card shows it twice,
// the second copy turned half round, as printed court cards do.
void courtBust(Canvas& c, int s, int n, Rgb col) {
    cairo_t* cr = c.cr();
    Rgb robe = s == 2 || s == 3 ? hex(0xc0392b) : hex(0x24408e);
    Rgb skin = hex(0xf1c9a0), hair = n == 12 ? hex(0x3a2212) : hex(0x5a3a1a);
    // Drawn a little larger than its coordinates, about the middle of the card.
    cairo_save(cr);
    cairo_translate(cr, 90, c.Y(125));
    cairo_scale(cr, 1.15, 1.15);
    cairo_translate(cr, -90, -c.Y(125));
    if (n == 12) {  // the queen's hair falls to the shoulders
        c.roundRect(68, 138, 44, 50, 18);
        c.fill(hair);
    }
    // Robe with a gold collar, the suit pip on the chest.
    cairo_new_path(cr);
    cairo_move_to(cr, 56, c.Y(126));
    cairo_curve_to(cr, 58, c.Y(146), 74, c.Y(152), 90, c.Y(152));
    cairo_curve_to(cr, 106, c.Y(152), 122, c.Y(146), 124, c.Y(126));
    cairo_close_path(cr);
    c.fillKeep(robe);
    c.stroke(darker(robe, 0.4), 1.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 76, c.Y(150));
    cairo_line_to(cr, 90, c.Y(136));
    cairo_line_to(cr, 104, c.Y(150));
    c.stroke(gold, 4);
    suit(c, s, 108, 136, 14, {1, 1, 1, 0.9});
    // Neck and face.
    c.roundRect(84, 148, 12, 10, 3);
    c.fill(darker(skin, 0.1));
    c.ellipse(90, 168, 14, 16);
    c.fillKeep(skin);
    c.stroke(darker(skin, 0.35), 1);
    c.circle(85, 170, 1.6);
    c.fill(hex(0x2a1a10));
    c.circle(95, 170, 1.6);
    c.fill(hex(0x2a1a10));
    cairo_new_path(cr);
    cairo_arc_negative(cr, 90, c.Y(165), 5, M_PI * 0.85, M_PI * 0.15);
    c.stroke(hex(0x8a3a2a), 1.4);
    if (n == 13) {  // the king: beard and a tall crown
        cairo_new_path(cr);
        cairo_move_to(cr, 77, c.Y(166));
        cairo_curve_to(cr, 78, c.Y(150), 102, c.Y(150), 103, c.Y(166));
        cairo_curve_to(cr, 98, c.Y(160), 82, c.Y(160), 77, c.Y(166));
        c.fill(hair);
        crown(c, 90, 191, 30, 3, gold);
    } else if (n == 12) {  // the queen: a small tiara and earrings
        crown(c, 90, 187, 22, 2, hex(0xf2d06a));
        c.circle(76, 162, 2.2);
        c.fill(gold);
        c.circle(104, 162, 2.2);
        c.fill(gold);
    } else {  // the jack: a cap with a feather
        cairo_new_path(cr);
        cairo_move_to(cr, 100, c.Y(184));
        cairo_curve_to(cr, 110, c.Y(196), 113, c.Y(202), 117, c.Y(210));
        c.stroke(hex(0x2e8b3a), 3);
        cairo_new_path(cr);
        cairo_arc(cr, 90, c.Y(180), 15, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        c.fill(col);
        c.roundRect(73, 177, 34, 5, 2);
        c.fill(gold);
    }
    cairo_restore(cr);
}

void faceCard(Canvas& c, int s, int n, Rgb col) {
    cairo_t* cr = c.cr();
    Rgb tint = s == 2 || s == 3 ? hex(0xfde3e3) : hex(0xe3e8f5);
    c.roundRect(48, 30, 84, 190, 8);
    c.fillVertical(tint, hex(0xffffff), 30, 220, true);
    c.stroke(hex(0xc9a23a), 3);
    cairo_save(cr);
    c.roundRect(50, 32, 80, 186, 7);
    cairo_clip(cr);
    courtBust(c, s, n, col);
    cairo_translate(cr, kW, kH);
    cairo_rotate(cr, M_PI);
    courtBust(c, s, n, col);
    cairo_restore(cr);
    c.roundRect(52, 123, 76, 4, 1);
    c.fill(hex(0xc9a23a));
    c.roundRect(52, 34, 76, 182, 6);
    c.stroke(col, 1.2);
}

void ace(Canvas& c, int s, Rgb col) {
    c.circle(90, 125, 50);
    c.stroke(hex(0xc9a23a, 0.8), 3);
    c.circle(90, 125, 44);
    c.stroke(hex(0xc9a23a, 0.4), 1.5);
    suit(c, s, 90, 125, s == 1 ? 74 : 66, col);
}

// The four-colour deck: spades black, diamonds blue, hearts red, clubs green, so no two suits
// share a colour.
Rgb fourColour(int s) {
    static const Rgb inks[5] = {{}, hex(0x16161e), hex(0x1f5fd2), hex(0xd21f2b), hex(0x138a36)};
    return inks[s];
}

void drawFace(Canvas& c, int s, int n, bool four) {
    const Rgb col = four ? fourColour(s) : suitColour(s);
    cardBase(c);
    if (n == 1)
        ace(c, s, col);
    else if (n >= 11)
        faceCard(c, s, n, col);
    else
        pips(c, s, n, col);
    corner(c, s, n, col);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, kW, kH);
    cairo_rotate(cr, M_PI);
    corner(c, s, n, col);
    cairo_restore(cr);
}

void drawBack(Canvas& c) {
    cairo_t* cr = c.cr();
    cardBase(c);
    c.roundRect(9, 9, kW - 18, kH - 18, 9);
    c.fillVertical(hex(0x7a0f1c), hex(0xb8202e), 9, kH - 9, true);
    cairo_save(cr);
    cairo_clip(cr);
    c.setColor(hex(0xf7c948, 0.35));
    cairo_set_line_width(cr, 2);
    for (int k = -kH; k < kW + kH; k += 18) {
        cairo_move_to(cr, k, 0);
        cairo_line_to(cr, k + kH, kH);
        cairo_move_to(cr, k, kH);
        cairo_line_to(cr, k + kH, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    c.roundRect(14, 14, kW - 28, kH - 28, 6);
    c.stroke(hex(0xf7c948, 0.9), 2);
    c.ellipse(90, 125, 46, 60);
    c.fillKeep(hex(0x7a0f1c));
    c.stroke(gold, 4);
    Canvas::TextStyle st;
    st.face = Face::Display;
    st.size = 78;
    st.fill = gold;
    st.fillTop = hex(0xfff4b0);
    st.outline = hex(0x3a0a00);
    st.outlineWidth = 3;
    c.text("V", 90, 125, st);
}

void paintScaled(Canvas& dst, const Canvas& src, double cx, double cy, double scale, double rot) {
    cairo_t* cr = dst.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, dst.Y(cy));
    cairo_rotate(cr, -rot * M_PI / 180);
    cairo_scale(cr, scale, scale);
    // Soft shadow, then the card.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_rectangle(cr, -kW / 2.0 + 4, -kH / 2.0 + 6, kW, kH);
    cairo_fill(cr);
    cairo_set_source_surface(cr, src.surface(), -kW / 2.0, -kH / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

void paintCard(Canvas& dst, int s, int n, double cx, double cy, double scale, double rot) {
    Canvas card(kW, kH);
    drawFace(card, s, n, false);
    cairo_surface_flush(card.surface());
    paintScaled(dst, card, cx, cy, scale, rot);
}

void paintCardBack(Canvas& dst, double cx, double cy, double scale, double rot) {
    Canvas card(kW, kH);
    drawBack(card);
    cairo_surface_flush(card.surface());
    paintScaled(dst, card, cx, cy, scale, rot);
}

void addCardPictures(Assets& out) {
    static const char* suitNames[5] = {"", "spades", "diamonds", "hearts", "clubs"};
    for (int s = 1; s <= 4; ++s)
        for (int n = 1; n <= 13; ++n)
            picture(out, "PA_Card_" + std::to_string(s) + "_" + std::to_string(n) + ".png", kW, kH,
                    std::string(rankText(n)) + " of " + suitNames[s] +
                        "; the fan steps 125, leaving the left part with the index in view",
                    [s, n](Canvas& c) { drawFace(c, s, n, false); });
    // The same faces in four suit colours, under the same names in their own folder, which the
    // four-colour option puts first in the search paths.
    for (int s = 1; s <= 4; ++s)
        for (int n = 1; n <= 13; ++n)
            picture(out,
                    "deck4/PA_Card_" + std::to_string(s) + "_" + std::to_string(n) + ".png", kW,
                    kH, std::string(rankText(n)) + " of " + suitNames[s] + ", four-colour deck",
                    [s, n](Canvas& c) { drawFace(c, s, n, true); });
    picture(out, "PA_CardBack.png", kW, kH, "card back, the same size as the faces",
            [](Canvas& c) { drawBack(c); });
}

}  // namespace art
