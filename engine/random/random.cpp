#include "engine/random/random.h"

#include <array>
#include <limits>
#include <sstream>

#include "engine/context/internal/services.h"

namespace engine {

Random::Random() : systemSeedDue_(true) {}

Random::Random(std::uint64_t seed) : gen_(seed) {}

void Random::seed(std::uint64_t seed) {
    gen_.seed(seed);
    systemSeedDue_ = false;
}

void Random::seedFromSystem() {
    systemSeedDue_ = true;
    seedIfDue();
}

void Random::seedIfDue() const {
    if (!systemSeedDue_) return;
    // The generator's state is 312 words; one 32-bit seed would reach only 2^32 of its
    // sequences, so feed it several words of system entropy through a seed sequence.
    std::random_device device;
    std::array<std::uint32_t, 16> words{};
    for (auto& w : words) w = device();
    std::seed_seq sequence(words.begin(), words.end());
    gen_.seed(sequence);
    systemSeedDue_ = false;
}

int Random::uniformInt(int lo, int hi) {
    if (!scripted_.empty()) {
        int value = scripted_.front();
        scripted_.pop_front();
        return value;
    }
    if (lo >= hi) return lo;
    // Our own mapping instead of std::uniform_int_distribution, whose algorithm differs
    // between standard libraries: the same seed must give the same deal everywhere.
    // Outputs at or above the largest multiple of the range are rejected, so every value
    // in the range is equally likely.
    const std::uint64_t range =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo)) +
        1;
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / range * range;
    seedIfDue();
    std::uint64_t r = gen_();
    while (r >= limit) r = gen_();
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(r % range));
}

void Random::script(std::initializer_list<int> values) {
    scripted_.assign(values.begin(), values.end());
}

void Random::pushScripted(int value) {
    scripted_.push_back(value);
}

void Random::clearScript() {
    scripted_.clear();
}

std::string Random::state() const {
    seedIfDue();
    std::ostringstream out;
    out << gen_;
    if (!scripted_.empty()) {
        out << " |";
        for (int v : scripted_) out << ' ' << v;
    }
    return out.str();
}

bool Random::setState(const std::string& text) {
    const std::size_t bar = text.find('|');
    std::istringstream words(text.substr(0, bar));
    std::mt19937_64 gen;
    words >> gen;
    std::string rest;
    if (words.fail() || (words >> rest)) return false;
    std::deque<int> scripted;
    if (bar != std::string::npos) {
        std::istringstream values(text.substr(bar + 1));
        for (int v; values >> v;) scripted.push_back(v);
        if (!values.eof()) return false;
    }
    gen_ = gen;
    systemSeedDue_ = false;
    scripted_ = std::move(scripted);
    return true;
}

Random& Random::shared() {
    return detail::currentService<Random>(detail::Service::Random);
}

}  // namespace engine
