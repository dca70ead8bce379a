// The list of every file the game loads, each with its size, the reason for that size and the
// code that makes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

struct Asset {
    std::string name;  // file name under the asset folder, as the game asks for it
    int w = 0, h = 0;  // pixel size of a picture; 0 for other files
    std::string why;   // what fixes the size (or what the file is)
    std::function<bool(const std::string& path)> make;
};
using Assets = std::vector<Asset>;

// Adds a picture: the canvas is created at w x h, drawn by `draw`, and written as PNG or, for
// a ".jpg" name, as JPEG.
void picture(Assets& out, std::string name, int w, int h, std::string why,
             std::function<void(Canvas&)> draw);

// Shared building blocks of the look (wood, felt, gold, glossy buttons).
namespace look {
extern const Rgb felt, feltDark, wood, woodDark, woodLight, gold, goldDark, cream, navy, blue,
    green, red;
// Wooden frame with a gold inner line and a dark felt inside; (x, y) bottom left.
void woodPanel(Canvas& c, double x, double y, double w, double h, double r, double border,
               uint64_t seed, Rgb inside = feltDark);
// Wood grain over the current clip region.
void woodGrain(Canvas& c, double x, double y, double w, double h, uint64_t seed);
// Faint gold suit pips in the four corners of a panel's inside.
void cornerPips(Canvas& c, double x, double y, double w, double h, double size);
// A gold coin seen from the front.
void coin(Canvas& c, double cx, double cy, double r);
// A round glossy button with an icon drawn by `icon` (centred at cx, cy, radius r).
void roundButton(Canvas& c, double cx, double cy, double r, Rgb base);
// Suit pip; suit 1 spades, 2 diamonds, 3 hearts, 4 clubs; size is the pip's height.
void suit(Canvas& c, int suit, double cx, double cy, double size, Rgb colour);
Rgb suitColour(int suit);
// Five-pointed star path.
void star(Canvas& c, double cx, double cy, double rOuter, double rInner, double rotDeg = 0);
}  // namespace look

void addTablePictures(Assets& out);
void addPanelPictures(Assets& out);
void addScreenPictures(Assets& out);
void addCardPictures(Assets& out);
void addAvatarPictures(Assets& out);
void addSounds(Assets& out);
void addDataFiles(Assets& out);

}  // namespace art
