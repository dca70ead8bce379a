// Drawing helpers shared by every picture of the game: a cairo canvas with the shapes, fills
// and text effects the art is made of, and writers for PNG and JPEG files.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace art {

// Colour with components 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
};
Rgb hex(uint32_t rgb, double a = 1.0);
Rgb mix(Rgb x, Rgb y, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black

// The four faces the game ships; pictures bake their text in the same faces.
enum class Face { Display, Bold, Sans, SansBold };

// Small deterministic generator (fixed seeds, same output everywhere).
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t next();
    double uniform();                  // [0, 1)
    double range(double a, double b);  // [a, b)
    int pick(int n);                   // [0, n)
  private:
    uint64_t s_;
};

class Canvas {
  public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surf_; }
    int w() const { return w_; }
    int h() const { return h_; }

    // Coordinates: origin at the bottom left, y up, like the game's design units.
    // All helpers below take y-up coordinates; cairo itself is y-down.
    double Y(double y) const { return h_ - y; }

    void setColor(Rgb c);
    void roundRect(double x, double y, double w, double h, double r);  // path; (x, y) bottom left
    void circle(double cx, double cy, double r);                       // path
    void ellipse(double cx, double cy, double rx, double ry);          // path
    void fill(Rgb c);
    void stroke(Rgb c, double width);
    void fillKeep(Rgb c);
    void strokeKeep(Rgb c, double width);
    // Vertical gradient over the current path from `bottom` at y0 to `top` at y1 (y up).
    void fillVertical(Rgb bottom, Rgb top, double y0, double y1, bool keep = false);
    void fillRadial(Rgb inner, Rgb outer, double cx, double cy, double r, bool keep = false);

    // A soft drop shadow of the current path (blurred by stacking offsets).
    void shadowOfPath(double dx, double dy, double spread, double alpha);

    // Glossy rounded plate: body gradient, a highlight on the upper half, darker rim.
    void glossyPlate(double x, double y, double w, double h, double r, Rgb base, double rim = 6,
                     Rgb rimColor = {0, 0, 0, 0});

    // Text in one of the game's faces, centred at (cx, cy) (y up) on its ink box.
    // outline > 0 strokes the outline first; shadow draws a dark copy offset (2, -2) scaled.
    struct TextStyle {
        Face face = Face::Display;
        double size = 60;
        Rgb fill = {1, 1, 1, 1};
        Rgb outline = {0, 0, 0, 0};
        double outlineWidth = 0;
        Rgb shadow = {0, 0, 0, 0};
        double shadowOffset = 0;
        Rgb fillTop = {0, 0, 0, 0};  // when alpha > 0: vertical gradient from fill to fillTop
        double maxWidth = 0;         // shrink the size until the text fits (0 = no limit)
        double rotate = 0;           // degrees, counter-clockwise
    };
    void text(const std::string& s, double cx, double cy, const TextStyle& st);
    double textWidth(const std::string& s, Face face, double size);

    // Fine grain noise over the whole picture, for felt, wood and leather.
    void grain(uint64_t seed, double amount, bool mono = true);

    bool savePng(const std::string& path) const;
    bool saveJpeg(const std::string& path, int quality) const;

  private:
    int w_, h_;
    cairo_surface_t* surf_;
    cairo_t* cr_;
};

// Registers the font files the pictures are drawn with; call once before any text.
void setFontFile(Face face, const std::string& path);
const std::string& fontFile(Face face);

}  // namespace art
