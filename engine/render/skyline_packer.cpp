/*
 * Places rectangles on a page by trying each skyline segment as a left edge. insert() asks fitAt()
 * for the resting height at each one, takes the lowest, then rewrites the skyline. Segments stay
 * sorted by x and together span the page width, which both methods rely on.
 */
#include "engine/render/skyline_packer.h"

#include <algorithm>

namespace engine {

SkylinePacker::SkylinePacker(int width, int height) : width_(width), height_(height) {
    reset();
}

void SkylinePacker::reset() {
    skyline_.assign(1, Segment{0, 0, width_});
    used_ = 0;
}

int SkylinePacker::fitAt(std::size_t i, int width, int height) const {
    int x = skyline_[i].x;
    if (x + width > width_) return -1;
    // The rectangle rests on the highest segment beneath it. Over segments 4 wide at y 5 and 6
    // wide at y 2, a width of 6 gives 5 from the first and 2 from the second.
    int y = 0, left = width;
    for (std::size_t j = i; left > 0; ++j) {
        if (j >= skyline_.size()) return -1;
        y = std::max(y, skyline_[j].y);
        if (y + height > height_) return -1;
        left -= skyline_[j].width;
    }
    return y;
}

std::optional<PackedRect> SkylinePacker::insert(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) return std::nullopt;
    int bestY = height_ + 1, bestX = 0;
    std::size_t best = skyline_.size();
    for (std::size_t i = 0; i < skyline_.size(); ++i) {
        int y = fitAt(i, width, height);
        if (y >= 0 && (y < bestY || (y == bestY && skyline_[i].x < bestX))) {
            bestY = y;
            bestX = skyline_[i].x;
            best = i;
        }
    }
    if (best == skyline_.size()) return std::nullopt;

    // The new rectangle's top becomes a segment; the segments it covers shrink or go.
    skyline_.insert(skyline_.begin() + static_cast<std::ptrdiff_t>(best),
                    Segment{bestX, bestY + height, width});
    // For a new rectangle 6 wide at x 0, an old segment 0 to 4 is erased and one from 4 to 10
    // becomes 6 to 10.
    for (std::size_t j = best + 1; j < skyline_.size();) {
        Segment& s = skyline_[j];
        int end = bestX + width;
        if (s.x >= end) break;
        int cut = end - s.x;
        if (cut >= s.width) {
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(j));
            continue;
        }
        s.x += cut;
        s.width -= cut;
        break;
    }
    // Neighbours at the same height merge, so later wide rectangles find room.
    for (std::size_t j = 0; j + 1 < skyline_.size();) {
        if (skyline_[j].y == skyline_[j + 1].y) {
            skyline_[j].width += skyline_[j + 1].width;
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(j + 1));
        } else {
            ++j;
        }
    }
    // Widened before multiplying, so the product cannot overflow int.
    used_ += static_cast<long long>(width) * height;
    return PackedRect{bestX, bestY, width, height};
}

}  // namespace engine
