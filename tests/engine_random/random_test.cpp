#include "engine/random/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

using engine::Random;

std::vector<int> draw(Random& r, int n, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.uniformInt(lo, hi));
    return out;
}

TEST(Random, StaysInTheClosedRangeAndHitsEveryValue) {
    struct Case {
        int lo, hi;
    };
    for (Case c : {Case{0, 1}, Case{1, 4}, Case{-3, 3}, Case{0, 51}, Case{7, 7}}) {
        Random r(2024);
        std::map<int, int> seen;
        for (int v : draw(r, 20000, c.lo, c.hi)) {
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << c.lo << ".." << c.hi;
    }
}

TEST(Random, SpreadsEvenlyOverASmallRange) {
    Random r(99);
    std::map<int, int> seen;
    const int n = 60000;
    for (int v : draw(r, n, 1, 6)) ++seen[v];
    for (auto [value, count] : seen) {
        EXPECT_NEAR(count, n / 6, n / 6 / 20) << "value " << value;
    }
}

TEST(Random, ExtremeBoundsDoNotOverflow) {
    Random r(5);
    bool negative = false, positive = false;
    for (int v : draw(r, 200, INT_MIN, INT_MAX)) {
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    EXPECT_EQ(r.uniformInt(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(r.uniformInt(INT_MIN, INT_MIN), INT_MIN);
}

TEST(Random, EmptyRangeAnswersTheLowerBound) {
    Random r(1);
    EXPECT_EQ(r.uniformInt(5, 2), 5);
}

TEST(Random, SameSeedSameSequence) {
    Random a(123456789), b(0);
    b.seed(123456789);
    EXPECT_EQ(draw(a, 500, 0, 1000), draw(b, 500, 0, 1000));

    Random c(123456790);
    Random d(123456789);
    EXPECT_NE(draw(c, 50, 0, 1000), draw(d, 50, 0, 1000));
}

TEST(Random, SeededSequenceIsTheSameOnEveryStandardLibrary) {
    // The generator's output is fixed by the C++ standard and the mapping is our own, so a
    // seed replays the same game anywhere. A change here breaks every recorded replay.
    Random r(42);
    EXPECT_EQ(draw(r, 10, 1, 52), (std::vector<int>{15, 9, 39, 7, 46, 5, 17, 37, 35, 38}));
}

// The system seed is taken when first needed: a state asked for before any number is already
// a system one, and a number seeded before the first draw is all that counts.
TEST(Random, SystemSeedsDiffer) {
    Random a, b;
    EXPECT_NE(a.state(), b.state());
    EXPECT_NE(draw(a, 20, 0, 1 << 30), draw(b, 20, 0, 1 << 30));

    Random late, reference(42);
    late.seed(42);
    EXPECT_EQ(draw(late, 20, 0, 1 << 30), draw(reference, 20, 0, 1 << 30));
}

TEST(Random, ScriptedValuesComeFirstInOrder) {
    Random r(7);
    Random reference(7);
    r.script({3, 99, -1});  // not range-checked: a test may force any outcome
    r.pushScripted(4);
    EXPECT_EQ(r.scriptedLeft(), 4u);
    EXPECT_EQ(draw(r, 4, 0, 10), (std::vector<int>{3, 99, -1, 4}));
    EXPECT_EQ(r.scriptedLeft(), 0u);
    // Scripted values do not consume the generator.
    EXPECT_EQ(draw(r, 20, 0, 10), draw(reference, 20, 0, 10));

    r.script({1, 2});
    r.script({8});  // replaces what was queued
    EXPECT_EQ(r.uniformInt(0, 10), 8);
    r.script({5, 6});
    r.clearScript();
    EXPECT_EQ(r.scriptedLeft(), 0u);
}

TEST(Random, SharedIsOneInstance) {
    EXPECT_EQ(&Random::shared(), &Random::shared());
}

}  // namespace

namespace {

// A state taken mid-sequence (with scripted values queued) continues the same numbers in
// another engine; a damaged state text is refused and leaves the engine as it was.
TEST(Random, StateCarriesTheSequenceAndTheScript) {
    Random r(11);
    draw(r, 37, 1, 13);
    r.script({9, 2});
    const std::string saved = r.state();

    Random copy;
    ASSERT_TRUE(copy.setState(saved));
    EXPECT_EQ(copy.scriptedLeft(), 2u);
    EXPECT_EQ(draw(copy, 50, 1, 100), draw(r, 50, 1, 100));
    EXPECT_EQ(copy.state(), r.state());

    Random untouched(5), reference(5);
    for (const std::string& bad : {std::string(""), saved.substr(0, saved.size() / 2),
                                  Random(3).state() + " 17", std::string("1 2 3 | x")}) {
        EXPECT_FALSE(untouched.setState(bad)) << bad.substr(0, 40);
    }
    EXPECT_EQ(draw(untouched, 10, 0, 9), draw(reference, 10, 0, 9));
}

}  // namespace
