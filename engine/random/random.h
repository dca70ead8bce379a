#pragma once
// The engine's random numbers: uniform integers in a closed range.
// Production: seeded from the operating system with a full seed sequence.
// Tests and tools: seeded with a number, and/or scripted with the values to return next.

#include <cstdint>
#include <deque>
#include <random>
#include <string>

namespace engine {

class Random {
  public:
    // Seeded from the operating system, when the first number or the state is asked for: an
    // engine that is seeded with a number before it draws never reads the system's entropy.
    Random();
    explicit Random(std::uint64_t seed);  // reproducible

    void seed(std::uint64_t seed);
    void seedFromSystem();

    // Uniform in [lo, hi] (both included); lo > hi is answered with lo.
    // A scripted value is returned first when one is queued (it is not range-checked, so a
    // test can force any outcome).
    int uniformInt(int lo, int hi);

    // Values returned by the next calls, in order, before the generator is used again.
    // script() replaces whatever was still queued; pushScripted() appends one value.
    void script(std::initializer_list<int> values);
    void pushScripted(int value);
    void clearScript();
    std::size_t scriptedLeft() const { return scripted_.size(); }

    // The whole state as one line of text (the generator's words, then any scripted values
    // after a '|'), and back: the next numbers after setState equal those after state().
    // setState answers false and changes nothing when the text is not such a state.
    std::string state() const;
    bool setState(const std::string& text);

    // The current engine context's random engine, used by the game.
    static Random& shared();

  private:
    void seedIfDue() const;

    mutable std::mt19937_64 gen_;
    mutable bool systemSeedDue_ = false;
    std::deque<int> scripted_;
};

}  // namespace engine
