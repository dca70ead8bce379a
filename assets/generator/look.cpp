// The common look of the game's pictures: wooden frames around dark felt, gold trim, glossy
// buttons, gold coins and the four suit pips.
#include <cmath>

#include "assets.h"

namespace art {

// Registers a picture without drawing it. The stored function makes a fresh canvas, draws and
// saves each time it is called, so draw must own whatever it uses and not refer to locals of the
// caller.
void picture(Assets& out, std::string name, int w, int h, std::string why,
             std::function<void(Canvas&)> draw) {
    // The format follows the registered name, not the path passed later. The length test keeps the
    // subtraction from wrapping round on short names; whatever doesn't end in .jpg is saved as
    // PNG.
    bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
    out.push_back({name, w, h, std::move(why), [w, h, jpeg, draw](const std::string& path) {
                       Canvas c(w, h);
                       draw(c);
                       return jpeg ? c.saveJpeg(path, 90) : c.savePng(path);
                   }});
}

namespace look {

const Rgb felt = hex(0x1f7a45), feltDark = hex(0x0f4a2c), wood = hex(0x8a5426),
          woodDark = hex(0x4e2b10), woodLight = hex(0xb97a3e), gold = hex(0xf7c948),
          goldDark = hex(0xb07812), cream = hex(0xfbf3dc), navy = hex(0x002669),
          blue = hex(0x2a8ee6), green = hex(0x35b548), red = hex(0xd8333a);

// Strokes wavy lines across the rectangle, the same ones for the same seed. A line can swing up to
// 6 units past the upper or lower edge and nothing here cuts it off, so the caller sets a clip
// first, as woodPanel does.
void woodGrain(Canvas& c, double x, double y, double w, double h, uint64_t seed) {
    cairo_t* cr = c.cr();
    Rng rng(seed);
    // One line for about every 3 units of height plus 8 more: a height of 250 gives 83 + 8 = 91.
    int lines = static_cast<int>(h / 3) + 8;
    for (int i = 0; i < lines; ++i) {
        // The random numbers are drawn in a fixed order, and both colour branches take exactly
        // one. An extra draw anywhere in the loop would change every later line, and so the look
        // of existing pictures.
        double ly = y + rng.uniform() * h;
        double amp = rng.range(1, 6), freq = rng.range(0.004, 0.02), ph = rng.range(0, 6.28);
        bool dark = rng.uniform() < 0.6;
        c.setColor(dark ? Rgb{0.2, 0.1, 0.03, rng.range(0.08, 0.25)}
                        : Rgb{1, 0.85, 0.6, rng.range(0.05, 0.15)});
        cairo_set_line_width(cr, rng.range(0.8, 3.0));
        cairo_move_to(cr, x, c.Y(ly));
        // The shortest wave is about 314 units long (6.28 / 0.02), so straight steps of 8 still
        // look smooth.
        for (double px = x; px <= x + w; px += 8)
            cairo_line_to(cr, px, c.Y(ly + amp * std::sin(px * freq + ph)));
        cairo_stroke(cr);
    }
}

// Paints from the outside in, each layer covering the middle of the one before: shadow, wood,
// bevel, gold, then the inside colour. The rectangle is given by its lower left corner, with y
// growing upwards.
void woodPanel(Canvas& c, double x, double y, double w, double h, double r, double border,
               uint64_t seed, Rgb inside) {
    cairo_t* cr = c.cr();
    c.roundRect(x, y, w, h, r);
    c.shadowOfPath(0, -6, 8, 0.35);
    c.roundRect(x, y, w, h, r);
    // The final true keeps the path after filling, and the clip below needs it to hold the grain
    // inside the rounded outline.
    c.fillVertical(woodDark, woodLight, y, y + h, true);
    cairo_save(cr);
    cairo_clip(cr);
    woodGrain(c, x, y, w, h, seed);
    cairo_restore(cr);
    // Bevel: light upper edge, dark lower edge.
    c.roundRect(x + 2, y + 2, w - 4, h - 4, r - 2);
    c.stroke({1, 0.9, 0.7, 0.35}, 3);
    // Gold trim line and the felt inside.
    double b = border;
    // The gold shape reaches 6 units beyond the inner area, which then covers all but that rim.
    // With r 30 and border 20 the corner radii are 16 and 10; the floor of 4 keeps them positive
    // when the border is wider than r.
    c.roundRect(x + b - 6, y + b - 6, w - 2 * b + 12, h - 2 * b + 12, std::max(4.0, r - b + 6));
    c.fillVertical(goldDark, gold, y + b, y + h - b);
    c.roundRect(x + b, y + b, w - 2 * b, h - 2 * b, std::max(4.0, r - b));
    c.fillRadial(lighter(inside, 0.18), darker(inside, 0.25), x + w / 2, y + h * 0.6,
                 std::max(w, h) * 0.7, true);
    cairo_save(cr);
    cairo_clip(cr);
    // Inner shadow along the top edge of the felt.
    c.roundRect(x + b - 20, y + b - 20, w - 2 * b + 40, h - 2 * b + 40, r);
    c.stroke({0, 0, 0, 0.35}, 30);
    cairo_restore(cr);
}

// Each pip's centre lies 0.9 of its size from both edges. A pip is one size high, so at size 40
// the centre is 36 in and 16 units stay free above or below it.
void cornerPips(Canvas& c, double x, double y, double w, double h, double size) {
    const double m = size * 0.9;
    suit(c, 1, x + m, y + h - m, size, hex(0xf7c948, 0.55));
    suit(c, 2, x + w - m, y + h - m, size, hex(0xf7c948, 0.55));
    suit(c, 3, x + m, y + m, size, hex(0xf7c948, 0.55));
    suit(c, 4, x + w - m, y + m, size, hex(0xf7c948, 0.55));
}

// Every measure is a share of r, so the coin looks alike at any size; only the ring has a minimum
// width of 1, which applies below r 12.5. Later layers cover earlier ones, so the order matters.
void coin(Canvas& c, double cx, double cy, double r) {
    // A dark disc set slightly lower shows as the coin's thickness, so the drawing reaches 1.06 r
    // below the centre.
    c.circle(cx, cy - r * 0.06, r);
    c.fill(darker(goldDark, 0.3));
    c.circle(cx, cy, r);
    c.fillRadial(lighter(gold, 0.5), goldDark, cx - r * 0.3, cy + r * 0.35, r * 1.5);
    c.circle(cx, cy, r * 0.78);
    c.stroke(darker(goldDark, 0.1), std::max(1.0, r * 0.08));
    c.circle(cx, cy, r * 0.7);
    c.fillRadial(lighter(gold, 0.3), mix(gold, goldDark, 0.5), cx - r * 0.2, cy + r * 0.2, r * 0.9);
    star(c, cx, cy, r * 0.45, r * 0.2);
    c.fill(darker(goldDark, 0.05));
    // A smaller, lighter star moved up and to the left leaves the dark one showing as an edge,
    // which makes it look raised.
    star(c, cx - r * 0.03, cy + r * 0.03, r * 0.42, r * 0.18);
    c.fill(lighter(gold, 0.35));
    // Shine.
    c.ellipse(cx - r * 0.35, cy + r * 0.45, r * 0.25, r * 0.12);
    c.fill({1, 1, 1, 0.45});
}

void roundButton(Canvas& c, double cx, double cy, double r, Rgb base) {
    c.circle(cx, cy, r);
    c.shadowOfPath(0, -5, 6, 0.4);
    c.circle(cx, cy, r);
    c.fillVertical(goldDark, lighter(gold, 0.3), cy - r, cy + r);
    // Leaves a gold ring of 0.12 r: at r 50 the coloured face has radius 44.
    c.circle(cx, cy, r * 0.88);
    c.fillRadial(lighter(base, 0.35), darker(base, 0.35), cx, cy + r * 0.3, r * 1.2);
    // The gloss spans 0.42 r plus and minus 0.36 r, that is 0.06 r to 0.78 r above the centre, the
    // same limits as its gradient below. Change them together.
    c.ellipse(cx, cy + r * 0.42, r * 0.62, r * 0.36);
    c.fillVertical({1, 1, 1, 0.05}, {1, 1, 1, 0.5}, cy + r * 0.06, cy + r * 0.78);
}

// Only adds the outline to the current path; the caller fills or strokes it, as coin does.
void star(Canvas& c, double cx, double cy, double ro, double ri, double rotDeg) {
    cairo_t* cr = c.cr();
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, the first straight up; even ones lie on the outer radius
        // and odd ones on the inner, which gives five points. Positive rotDeg turns
        // counterclockwise.
        double a = (90 + rotDeg + i * 36) * M_PI / 180;
        double rr = (i % 2 == 0) ? ro : ri;
        double px = cx + rr * std::cos(a), py = c.Y(cy + rr * std::sin(a));
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// Diamonds (2) and hearts (3) are red; any other number gets the near-black ink.
Rgb suitColour(int s) {
    return (s == 2 || s == 3) ? hex(0xd21f2b) : hex(0x16161e);
}

// Discards any path the caller has begun and leaves an empty one, since cairo_restore brings back
// colour and transform but not the path.
void suit(Canvas& c, int s, double cx, double cy, double size, Rgb col) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Local frame: unit height, y up, centred on the pip.
    cairo_translate(cr, cx, c.Y(cy));
    // The negative factor turns y upwards. Scaling adds to the transform already in force, so a
    // caller can rotate or enlarge a pip beforehand, as the card faces do.
    cairo_scale(cr, size, -size);
    c.setColor(col);
    cairo_new_path(cr);
    switch (s) {
        case 3:  // hearts
            // The outline is symmetrical: the second pair of curves repeats the first with x
            // negated, so edit both sides alike.
            cairo_move_to(cr, 0, 0.28);
            cairo_curve_to(cr, 0, 0.55, -0.52, 0.55, -0.52, 0.16);
            cairo_curve_to(cr, -0.52, -0.12, -0.16, -0.25, 0, -0.48);
            cairo_curve_to(cr, 0.16, -0.25, 0.52, -0.12, 0.52, 0.16);
            cairo_curve_to(cr, 0.52, 0.55, 0, 0.55, 0, 0.28);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case 2:  // diamonds
            cairo_move_to(cr, 0, 0.5);
            cairo_curve_to(cr, 0.12, 0.3, 0.26, 0.13, 0.4, 0);
            cairo_curve_to(cr, 0.26, -0.13, 0.12, -0.3, 0, -0.5);
            cairo_curve_to(cr, -0.12, -0.3, -0.26, -0.13, -0.4, 0);
            cairo_curve_to(cr, -0.26, 0.13, -0.12, 0.3, 0, 0.5);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case 1:  // spades
            cairo_move_to(cr, 0, 0.5);
            cairo_curve_to(cr, 0.16, 0.25, 0.5, 0.12, 0.5, -0.1);
            cairo_curve_to(cr, 0.5, -0.36, 0.14, -0.4, 0.05, -0.2);
            cairo_curve_to(cr, 0.07, -0.34, 0.13, -0.44, 0.22, -0.5);
            cairo_line_to(cr, -0.22, -0.5);
            cairo_curve_to(cr, -0.13, -0.44, -0.07, -0.34, -0.05, -0.2);
            cairo_curve_to(cr, -0.14, -0.4, -0.5, -0.36, -0.5, -0.1);
            cairo_curve_to(cr, -0.5, 0.12, -0.16, 0.25, 0, 0.5);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        // Also catches any number outside 1 to 4.
        default:  // clubs
            // Each disc is filled before the next begins, because cairo_arc would otherwise draw a
            // line from the end of the last one.
            cairo_arc(cr, 0, 0.25, 0.235, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, -0.25, -0.06, 0.235, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 0.25, -0.06, 0.235, 0, 2 * M_PI);
            cairo_fill(cr);
            // Closes the small gap left between the three lobes.
            cairo_arc(cr, 0, 0.02, 0.16, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_move_to(cr, -0.05, 0.0);
            cairo_curve_to(cr, -0.06, -0.25, -0.12, -0.42, -0.22, -0.5);
            cairo_line_to(cr, 0.22, -0.5);
            cairo_curve_to(cr, 0.12, -0.42, 0.06, -0.25, 0.05, 0.0);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

}  // namespace look
}  // namespace art
