#pragma once
// Packs rectangles into one fixed-size page, keeping the page's free space as a skyline: the
// height of the highest rectangle over each run of columns. Each new rectangle goes where its
// bottom edge lands lowest (then leftmost), which wastes little for pictures of mixed sizes.
// Rectangles are never freed one by one; a full atlas starts over with reset().

#include <optional>
#include <vector>

namespace engine {

struct PackedRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class SkylinePacker {
  public:
    SkylinePacker(int width, int height);
    // nullopt when the rectangle does not fit anywhere on the page.
    std::optional<PackedRect> insert(int width, int height);
    void reset();
    int width() const { return width_; }
    int height() const { return height_; }
    // Area taken by placed rectangles, for the atlas's fill figures.
    long long usedArea() const { return used_; }

  private:
    struct Segment {
        int x, y, width;
    };
    // The lowest y at which a rectangle of this width can sit starting at segment i; -1 if none.
    int fitAt(std::size_t i, int width, int height) const;

    int width_, height_;
    long long used_ = 0;
    std::vector<Segment> skyline_;
};

}  // namespace engine
