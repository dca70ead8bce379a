#include "engine/render/skyline_packer.h"

#include <gtest/gtest.h>

#include <random>

namespace engine::testing {
namespace {

bool overlap(const PackedRect& p, const PackedRect& q) {
    return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height &&
           q.y < p.y + p.height;
}

// Mixed sizes, as pictures come: every placed rectangle stays on the page and apart from the
// others, and the page fills well before the packer gives up.
TEST(SkylinePacker, PlacesMixedSizesApartAndInsideThePage) {
    SkylinePacker packer(512, 512);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(4, 90);
    std::vector<PackedRect> placed;
    int refused = 0;
    while (refused < 20) {
        auto r = packer.insert(side(rng), side(rng));
        if (!r) {
            ++refused;
            continue;
        }
        EXPECT_GE(r->x, 0);
        EXPECT_GE(r->y, 0);
        EXPECT_LE(r->x + r->width, 512);
        EXPECT_LE(r->y + r->height, 512);
        for (const PackedRect& q : placed) ASSERT_FALSE(overlap(*r, q));
        placed.push_back(*r);
    }
    EXPECT_GT(static_cast<double>(packer.usedArea()) / (512.0 * 512.0), 0.7);
}

TEST(SkylinePacker, ExactFitsAndRefusals) {
    SkylinePacker packer(100, 100);
    EXPECT_FALSE(packer.insert(101, 10));
    EXPECT_FALSE(packer.insert(0, 10));
    // Four quarters fill the page exactly; then nothing fits.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(packer.insert(50, 50)) << i;
    EXPECT_FALSE(packer.insert(1, 1));
    packer.reset();
    auto whole = packer.insert(100, 100);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->x, 0);
    EXPECT_EQ(whole->y, 0);
}

// A wide rectangle finds the room left where two lower neighbours merged to one level.
TEST(SkylinePacker, NeighboursOfEqualHeightMerge) {
    SkylinePacker packer(100, 100);
    ASSERT_TRUE(packer.insert(40, 30));
    ASSERT_TRUE(packer.insert(60, 30));
    auto wide = packer.insert(100, 70);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->y, 30);
}

}  // namespace
}  // namespace engine::testing
