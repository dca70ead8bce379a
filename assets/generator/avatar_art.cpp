// One hundred player avatars: drawn faces, each a different pairing of background colour and
// hair or headwear style, with skin, hair, clothes and expression varied by a fixed seed.
// They are round with a transparent outside, masked to the disc of the frame's clip, so they
// look right with or without it and the game need not draw the clip's stencil for them.
#include <cmath>
#include <string>

#include "assets.h"

namespace art {

using namespace look;

namespace {

constexpr int kSize = 208;  // drawing size; the file is kFile square
constexpr int kFile = 180;
constexpr double kMaskRadius = 88.5;  // inside the clip's disc of 0.85 x 104.5
constexpr double kC = kSize / 2.0;

// Indexed by the last digit of n - 1, so reordering the entries recolours existing avatars. The
// lengths of the tables below are repeated as literals in lookFor's pick calls and must change
// together with them.
const uint32_t kBackgrounds[10] = {0x3a7bd5, 0xe0584a, 0x35a66b, 0xf0a830, 0x8a5ad8,
                                   0x22a8b8, 0xe0609a, 0x6b8a2a, 0xd87a3a, 0x4a5a8a};
const uint32_t kSkins[6] = {0xf6d2b0, 0xe8b890, 0xd79f72, 0xc08457, 0x9c6640, 0x7a4c2e};
const uint32_t kHair[5] = {0x1a1412, 0x2e1e14, 0x4a2e1a, 0x6a3a1e, 0x2a2a30};
const uint32_t kClothes[8] = {0xc0392b, 0x2980b9, 0x27ae60, 0x8e44ad,
                              0xf39c12, 0x16a085, 0xd35400, 0x34495e};
const uint32_t kWraps[6] = {0xd62828, 0xf77f00, 0xfcbf49, 0x1d7874, 0x6a4c93, 0xe5989b};

// One avatar's traits, filled by lookFor and only read by the drawing functions. The int and bool
// fields have no initialisers, so lookFor has to set each of them. style runs 0 to 9 and mouth 0
// to 2.
struct Look {
    int style;
    Rgb bg, skin, hair, clothes, wrap;
    int mouth;
    bool glasses, bindi, earrings, moustache, beard;
};

void eyes(Canvas& c, const Look& l) {
    for (int side = -1; side <= 1; side += 2) {
        double x = kC + side * 20;
        c.ellipse(x, 122, 7.5, 8.5);
        c.fill({1, 1, 1, 1});
        // The offsets are not multiplied by side, so both eyes look the same way and catch the
        // light on the same side.
        c.circle(x + 1, 121, 5);
        c.fill(hex(0x2a1a10));
        c.circle(x + 2.5, 123, 1.8);
        c.fill({1, 1, 1, 1});
        // Brows.
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, x - 10, c.Y(136 + (l.style == 9 ? 2 : 0)));
        cairo_curve_to(cr, x - 4, c.Y(141), x + 4, c.Y(141), x + 10, c.Y(137));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        c.stroke(darker(l.hair, 0.1), 3.5);
    }
    // Each frame is centred on its eye: the left one spans x 70 to 98 and the right one 110 to
    // 138. The bridge from kC - 6 to kC + 6 fills exactly that gap, so moving the eyes means
    // moving all three.
    if (l.glasses) {
        for (int side = -1; side <= 1; side += 2) {
            c.roundRect(kC + side * 20 - 14, 110, 28, 24, 8);
            c.stroke(hex(0x1a1a1a), 3.5);
        }
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, kC - 6, c.Y(124));
        cairo_line_to(cr, kC + 6, c.Y(124));
        c.stroke(hex(0x1a1a1a), 3);
    }
}

// Draws the nose and cheeks as well as the mouth, then the moustache last so that it lies over the
// upper lip. The round cap set here holds for the strokes that follow, since Canvas::stroke
// changes only colour and width.
void mouth(Canvas& c, const Look& l) {
    cairo_t* cr = c.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Nose.
    cairo_new_path(cr);
    cairo_move_to(cr, kC - 2, c.Y(114));
    cairo_curve_to(cr, kC - 6, c.Y(104), kC + 2, c.Y(102), kC + 5, c.Y(104));
    c.stroke(darker(l.skin, 0.25), 2.5);
    // Cheeks.
    c.circle(kC - 32, 100, 8);
    c.fill({1, 0.4, 0.4, 0.18});
    c.circle(kC + 32, 100, 8);
    c.fill({1, 0.4, 0.4, 0.18});
    if (l.mouth == 0) {
        cairo_new_path(cr);
        // Cairo angles grow clockwise on screen, with half pi pointing down. Running backwards
        // from 0.85 pi to 0.15 pi passes through the bottom and gives a smile; cairo_arc would go
        // the long way over the top.
        cairo_arc_negative(cr, kC, c.Y(98), 14, M_PI * 0.85, M_PI * 0.15);
        c.stroke(hex(0x7a2a20), 3.5);
    } else if (l.mouth == 1) {
        cairo_new_path(cr);
        cairo_move_to(cr, kC - 15, c.Y(90));
        cairo_curve_to(cr, kC - 8, c.Y(76), kC + 8, c.Y(76), kC + 15, c.Y(90));
        cairo_close_path(cr);
        c.fill(hex(0x7a2a20));
        cairo_new_path(cr);
        cairo_move_to(cr, kC - 11, c.Y(88));
        cairo_line_to(cr, kC + 11, c.Y(88));
        c.stroke({1, 1, 1, 1}, 3);
    } else {  // a lopsided grin
        cairo_new_path(cr);
        cairo_move_to(cr, kC - 13, c.Y(92));
        cairo_curve_to(cr, kC - 4, c.Y(84), kC + 8, c.Y(84), kC + 15, c.Y(95));
        c.stroke(hex(0x7a2a20), 3.5);
    }
    if (l.moustache) {
        cairo_new_path(cr);
        cairo_move_to(cr, kC - 18, c.Y(92));
        cairo_curve_to(cr, kC - 10, c.Y(101), kC - 3, c.Y(99), kC, c.Y(96));
        cairo_curve_to(cr, kC + 3, c.Y(99), kC + 10, c.Y(101), kC + 18, c.Y(92));
        cairo_curve_to(cr, kC + 8, c.Y(95), kC, c.Y(93), kC - 18, c.Y(92));
        c.fill(l.style == 5 ? hex(0xd8d8d8) : l.hair);
    }
}

// A closed crescent: the outer edge drops to y 52, 8 units below the chin at 118 - 58 = 60, and
// the inner edge returns higher up so the mouth stays visible.
void beard(Canvas& c, const Look& l) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, kC - 52, c.Y(116));
    cairo_curve_to(cr, kC - 50, c.Y(70), kC - 25, c.Y(52), kC, c.Y(52));
    cairo_curve_to(cr, kC + 25, c.Y(52), kC + 50, c.Y(70), kC + 52, c.Y(116));
    cairo_line_to(cr, kC + 44, c.Y(112));
    cairo_curve_to(cr, kC + 36, c.Y(84), kC + 18, c.Y(78), kC, c.Y(80));
    cairo_curve_to(cr, kC - 18, c.Y(78), kC - 36, c.Y(84), kC - 44, c.Y(112));
    cairo_close_path(cr);
    c.fill(l.hair);
}

// Paints strictly back to front, because later shapes hide the joins of earlier ones: back hair,
// clothes, neck, ears, head, face, then headwear. Coordinates assume a canvas kSize square.
void draw(Canvas& c, const Look& l) {
    cairo_t* cr = c.cr();
    c.circle(kC, kC, kC - 1);
    c.fillRadial(lighter(l.bg, 0.35), darker(l.bg, 0.25), kC, kC + 30, kC * 1.2);
    // The background fill consumed its path, so the circle is built again to serve as the clip. It
    // keeps shoulders, hair and hats inside the disc until the matching restore.
    cairo_save(cr);
    c.circle(kC, kC, kC - 1);
    cairo_clip(cr);
    // Long hair or scarf behind the head.
    if (l.style == 1) {
        c.roundRect(kC - 62, 40, 124, 130, 50);
        c.fill(l.hair);
    } else if (l.style == 8) {
        c.roundRect(kC - 68, 30, 136, 150, 60);
        c.fill(darker(l.wrap, 0.15));
    }
    // Clothes and neck.
    c.ellipse(kC, 8, 84, 58);
    c.fill(l.clothes);
    c.ellipse(kC, 50, 26, 14);
    c.fill(darker(l.clothes, 0.25));
    c.roundRect(kC - 16, 46, 32, 34, 10);
    c.fill(darker(l.skin, 0.12));
    // Ears and head.
    c.circle(kC - 50, 118, 11);
    c.fill(darker(l.skin, 0.06));
    c.circle(kC + 50, 118, 11);
    c.fill(darker(l.skin, 0.06));
    // Drawn before the head, whose edge covers the inner part of each earring and makes it seem to
    // hang behind the jaw.
    if (l.earrings) {
        c.circle(kC - 51, 102, 5);
        c.fill(gold);
        c.circle(kC + 51, 102, 5);
        c.fill(gold);
    }
    c.ellipse(kC, 118, 50, 58);
    c.fillRadial(lighter(l.skin, 0.15), darker(l.skin, 0.08), kC - 10, 135, 70);
    eyes(c, l);
    mouth(c, l);
    if (l.bindi) {
        c.circle(kC, 146, 4);
        c.fill(hex(0xd01818));
    }
    if (l.beard) beard(c, l);
    // Hair and headwear on top.
    switch (l.style) {
        // These four styles share one fringe, running over the crown and back along the hairline.
        // Style 1 already has its length from the shape behind the head; 2 and 7 add their own
        // parts afterwards.
        case 0:  // short hair with a side part
        case 2:  // hair tied in a bun
        case 7:  // a braid over the shoulder
        case 1: {
            cairo_new_path(cr);
            cairo_move_to(cr, kC - 52, c.Y(128));
            cairo_curve_to(cr, kC - 56, c.Y(190), kC + 56, c.Y(190), kC + 52, c.Y(128));
            cairo_curve_to(cr, kC + 40, c.Y(150), kC - 10, c.Y(160), kC - 30, c.Y(150));
            cairo_curve_to(cr, kC - 40, c.Y(145), kC - 46, c.Y(138), kC - 52, c.Y(128));
            cairo_close_path(cr);
            c.fill(l.hair);
            if (l.style == 2) {
                c.circle(kC, 182, 20);
                c.fill(l.hair);
            } else if (l.style == 7) {
                // Centres step down 16 units from y 112 to 48 while each bead is 20 high, so
                // neighbours overlap by 4. Darkening the odd ones keeps them distinct.
                for (int i = 0; i < 5; ++i) {
                    c.ellipse(kC + 54, 112 - i * 16, 10, 10);
                    c.fill(darker(l.hair, i % 2 ? 0.2 : 0));
                }
                c.circle(kC + 54, 36, 6);
                c.fill(l.wrap);
            }
            break;
        }
        case 3: {  // turban
            c.ellipse(kC, 166, 60, 38);
            c.fillVertical(darker(l.wrap, 0.2), lighter(l.wrap, 0.2), 128, 204);
            // The folds start 12 units apart on the left (150, 162, 174) but end only 4 apart on
            // the right (175, 179, 183), which makes them converge like wrapped cloth.
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, kC - 54, c.Y(150 + i * 12));
                cairo_curve_to(cr, kC - 10, c.Y(170 + i * 12), kC + 20, c.Y(185 + i * 6), kC + 56,
                               c.Y(175 + i * 4));
                c.stroke(darker(l.wrap, 0.3), 3);
            }
            c.circle(kC, 178, 6);
            c.fill(gold);
            break;
        }
        case 4:  // curly hair
            for (int i = 0; i < 13; ++i) {
                // Thirteen curls need a divisor of 12 for the last to reach the end of the arc:
                // the angles run from 9 to 171 degrees in steps of 13.5.
                double a = M_PI * (0.05 + 0.9 * i / 12.0);
                c.circle(kC + 54 * std::cos(a), 128 + 52 * std::sin(a), 17);
                c.fill(l.hair);
            }
            break;
        case 5:  // bald on top, grey at the sides
            c.ellipse(kC - 46, 138, 12, 22);
            c.fill(hex(0xd0d0d0));
            c.ellipse(kC + 46, 138, 12, 22);
            c.fill(hex(0xd0d0d0));
            c.ellipse(kC - 18, 160, 12, 6);
            c.fill({1, 1, 1, 0.3});
            break;
        case 6: {  // cap with a brim
            cairo_new_path(cr);
            cairo_move_to(cr, kC - 54, c.Y(142));
            cairo_curve_to(cr, kC - 54, c.Y(200), kC + 54, c.Y(200), kC + 54, c.Y(142));
            cairo_close_path(cr);
            c.fill(l.wrap);
            c.ellipse(kC + 22, 142, 52, 9);
            c.fill(darker(l.wrap, 0.3));
            c.circle(kC, 185, 5);
            c.fill(darker(l.wrap, 0.4));
            break;
        }
        case 8: {  // headscarf framing the face
            cairo_new_path(cr);
            cairo_move_to(cr, kC - 56, c.Y(70));
            cairo_curve_to(cr, kC - 70, c.Y(210), kC + 70, c.Y(210), kC + 56, c.Y(70));
            cairo_line_to(cr, kC + 46, c.Y(80));
            cairo_curve_to(cr, kC + 52, c.Y(180), kC - 52, c.Y(180), kC - 46, c.Y(80));
            cairo_close_path(cr);
            c.fill(l.wrap);
            break;
        }
        default: {  // spiky hair
            cairo_new_path(cr);
            cairo_move_to(cr, kC - 52, c.Y(130));
            // Peak heights fall by 6 for each step away from the middle: 190 at i = 4, down to 166
            // at i = 0 and i = 8, with valleys at 150.
            for (int i = 0; i <= 8; ++i) {
                double x = kC - 52 + i * 13;
                cairo_line_to(cr, x + 6.5, c.Y(190 - std::abs(i - 4) * 6));
                cairo_line_to(cr, x + 13, c.Y(150));
            }
            cairo_line_to(cr, kC + 52, c.Y(130));
            cairo_close_path(cr);
            c.fill(l.hair);
            break;
        }
    }
    // Lifts the clip before the rim is stroked. The rim covers radii 100.5 to 103.5, and the later
    // mask of 88.5 pixels, about 102.3 units, trims its outer part.
    cairo_restore(cr);
    c.circle(kC, kC, kC - 2);
    c.stroke({1, 1, 1, 0.35}, 3);
}

// Gives the same look for the same n on every run, as the generator is seeded from n alone. n must
// be at least 1, since n - 1 is used as an index. Draws happen in statement order, so adding or
// moving one changes the traits drawn after it.
Look lookFor(int n) {
    Look l;
    int i = n - 1;
    l.bg = hex(kBackgrounds[i % 10]);
    // For n = 24, i is 23: background 3 and style (2 + 9) % 10 = 1. With the background fixed, i /
    // 10 steps through all ten styles; within a row, the factor 3 shares no divisor with 10, so
    // styles do not repeat there either.
    l.style = (i / 10 + i % 10 * 3) % 10;  // every background meets every style once
    Rng rng(static_cast<uint64_t>(n) * 7919);
    l.skin = hex(kSkins[rng.pick(6)]);
    l.hair = l.style == 5 ? hex(0xb8b8b8) : hex(kHair[rng.pick(5)]);
    l.clothes = hex(kClothes[rng.pick(8)]);
    l.wrap = hex(kWraps[rng.pick(6)]);
    l.mouth = rng.pick(3);
    bool feminine = l.style == 1 || l.style == 2 || l.style == 7 || l.style == 8;
    l.glasses = l.style == 5 || rng.uniform() < 0.15;
    l.bindi = feminine && l.style != 8 && rng.uniform() < 0.6;
    l.earrings = feminine && rng.uniform() < 0.7;
    l.beard = (l.style == 3 && rng.uniform() < 0.8) || (l.style == 0 && rng.uniform() < 0.2);
    l.moustache = !feminine && l.style != 9 && l.style != 6 && !l.beard && rng.uniform() < 0.6;
    // A beard always brings a moustache; the line above skips its random draw in that case.
    if (l.beard) l.moustache = true;
    return l;
}

}  // namespace

void addAvatarPictures(Assets& out) {
    for (int n = 1; n <= 100; ++n)
        picture(out, "PA_PlayerIcon_" + std::to_string(n) + ".png", kFile, kFile,
                "round avatar filling the 178 disc of the frame's clip; also shown unclipped "
                "on the 210 frame",
                [n](Canvas& c) {
                    // A separate canvas is needed because Canvas::Y flips against its own height:
                    // draw's coordinates only fit a height of kSize, while c is kFile high.
                    Canvas big(kSize, kSize);
                    draw(big, lookFor(n));
                    cairo_surface_flush(big.surface());
                    cairo_t* cr = c.cr();
                    // The scale must precede setting the source, which is locked to the matrix in
                    // force at that moment. The filter below belongs to that source, so it has to
                    // follow it.
                    cairo_scale(cr, static_cast<double>(kFile) / kSize,
                                static_cast<double>(kFile) / kSize);
                    cairo_set_source_surface(cr, big.surface(), 0, 0);
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
                    cairo_paint(cr);
                    // Already masked to the clip's disc (the 210 frame's 104 ring at 0.85), so
                    // the game draws it without the clip's stencil.
                    cairo_identity_matrix(cr);
                    // DEST_IN keeps what is already painted in proportion to the new shape's alpha
                    // and clears everything outside the circle. The fill's black is therefore
                    // never seen; only its alpha of 1 counts.
                    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
                    c.circle(kFile / 2.0, kFile / 2.0, kMaskRadius);
                    c.fill({0, 0, 0, 1});
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                });
}

}  // namespace art
