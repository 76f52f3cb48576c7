#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarnel::bench {

// A small generator whose output is fixed by its seed on every platform and compiler, which
// the standard distributions do not promise; corpora must be the same wherever they are made.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) {
        std::uint64_t s = seed;
        for (auto& word : state_) word = splitMix(s);
    }

    // xoshiro256**
    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform in [0, bound); bound > 0. The modulo bias is far below what a corpus can show.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }

    // Uniform in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low) + 1));
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    bool chance(double probability) { return unit() < probability; }

    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[below(items.size())];
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitMix(std::uint64_t& s) {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_[4];
};

// Draws indices with probability proportional to their weights.
class WeightedIndex {
public:
    explicit WeightedIndex(const std::vector<double>& weights) : cumulative_(weights.size()) {
        double sum = 0;
        for (std::size_t i = 0; i < weights.size(); ++i) cumulative_[i] = (sum += weights[i]);
        for (auto& c : cumulative_) c /= sum;
    }

    std::size_t draw(RandomSource& random) const {
        const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), random.unit());
        return std::min<std::size_t>(it - cumulative_.begin(), cumulative_.size() - 1);
    }

private:
    std::vector<double> cumulative_;
};

// Weights 1/(i+1)^exponent: a few items take most draws, as a few big mail providers and a
// few popular senders do in real archives.
inline std::vector<double> zipfWeights(std::size_t n, double exponent) {
    std::vector<double> weights(n);
    for (std::size_t i = 0; i < n; ++i)
        weights[i] = std::pow(static_cast<double>(i + 1), -exponent);
    return weights;
}

}  // namespace quarnel::bench
