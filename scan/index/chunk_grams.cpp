#include "scan/index/chunk_grams.h"

#include <algorithm>
#include <array>

#include "scan/address_chars.h"
#include "scan/index/hashing.h"
#include "scan/prefetch.h"

namespace quarnel {
namespace {

constexpr std::uint64_t kFiveChars = (std::uint64_t{1} << 40) - 1;

std::uint64_t packed(std::string_view gram) {
    std::uint64_t chars = 0;
    for (const char c : gram) chars = (chars << 8) | static_cast<unsigned char>(c);
    return chars;
}

// The hash of a gram of five, from its characters, eight bits each.
std::uint64_t fiveHash(std::uint64_t chars) {
    std::uint64_t h = hashing::spread(chars & kFiveChars);
    h ^= h >> 32;
    return h * hashing::kMurmur2;
}

// The hash of a gram of six, from that of its first five and its last character: one
// multiplication a place, where its own characters would take two.
std::uint64_t sixHash(std::uint64_t five, unsigned char last) {
    return (five ^ (last + 1u)) * hashing::kMurmur1;
}

}  // namespace

ChunkGrams::ChunkGrams(std::size_t chunkChars, std::size_t overlap, std::size_t words,
                       std::size_t maxChunks)
    : chunkChars_(chunkChars),
      overlap_(std::min({overlap, chunkChars, kMaxOverlap})),
      words_(std::max<std::size_t>(words, 1)),
      maxChunks_(maxChunks),
      chunks_(std::make_unique<std::unique_ptr<std::uint64_t[]>[]>(maxChunks)) {}

ChunkGrams::~ChunkGrams() = default;

void ChunkGrams::clear() {
    const std::size_t made = made_.load(std::memory_order_relaxed);
    for (std::size_t chunk = 0; chunk < made; ++chunk) chunks_[chunk].reset();
    made_.store(0, std::memory_order_relaxed);
}

std::size_t ChunkGrams::bytes() const {
    return made_.load(std::memory_order_acquire) * words_ * sizeof(std::uint64_t);
}

std::uint64_t* ChunkGrams::chunkWords(std::size_t chunk) {
    std::size_t made = made_.load(std::memory_order_relaxed);
    for (; made <= chunk; ++made) {
        chunks_[made] = std::make_unique<std::uint64_t[]>(words_);  // all clear
        made_.store(made + 1, std::memory_order_release);
    }
    return chunks_[chunk].get();
}

// The word of the grams that start at one place is picked by the top bits of the hash of the
// gram of five there, and its three bits by three stretches below them; the two bits of the
// gram of six by the top bits of its own hash. So adding a place changes one word, and a gram of
// six is read in the word of its first five. A gram of five has the one bit more because a
// piece of five has no other gram to fail on.
std::size_t ChunkGrams::wordOf(std::uint64_t five) const {
    return static_cast<std::size_t>(((five >> 32) * words_) >> 32);
}

std::uint64_t ChunkGrams::fiveBits(std::uint64_t five) {
    return (std::uint64_t{1} << ((five >> 14) & 63)) | (std::uint64_t{1} << ((five >> 20) & 63)) |
           (std::uint64_t{1} << ((five >> 26) & 63));
}

std::uint64_t ChunkGrams::sixBits(std::uint64_t six) {
    return (std::uint64_t{1} << (six >> 58)) | (std::uint64_t{1} << ((six >> 52) & 63));
}

// Written as an atomic, which costs nothing over a plain store, as a question may read it.
void ChunkGrams::set(std::uint64_t* words, const Probe& probe) {
    std::atomic_ref<std::uint64_t> word(words[probe.word]);
    word.store(word.load(std::memory_order_relaxed) | probe.bits, std::memory_order_relaxed);
}

// A step per start i: chars holds the characters up to text[i + 5], run says how many address
// characters end at text[i + 5] (at most six), so the grams of five and six that start at i are
// whole address characters when run reached five before the step and six after it. The probes
// of a batch of starts are made first and their words fetched ahead, so that the misses of the
// cache overlap (a word of a megabyte is picked at random per place).
void ChunkGrams::add(std::string_view text, std::size_t begin, std::size_t end) {
    end = std::min(end, maxChunks_ * chunkChars_);  // the grams past the last chunk are left
    if (begin >= end) return;
    std::uint64_t chars = 0;
    std::size_t run = 0;
    const auto push = [&](char c) {
        chars = (chars << 8) | static_cast<unsigned char>(c);
        run = isAddressChar(c) ? std::min(run + 1, kLongest) : 0;
    };
    for (std::size_t j = begin; j < begin + kShortest; ++j) push(text[j]);
    constexpr std::size_t kBatch = 32;
    std::array<Probe, kBatch> batch;
    std::array<std::size_t, kBatch> starts;
    for (std::size_t i = begin; i < end;) {
        const std::size_t chunk = i / chunkChars_;
        const std::size_t chunkEnd = std::min(end, (chunk + 1) * chunkChars_);
        std::uint64_t* const here = chunkWords(chunk);
        std::uint64_t* const before = chunk > 0 ? chunkWords(chunk - 1) : nullptr;
        const std::size_t overlapEnd = chunk > 0 ? chunk * chunkChars_ + overlap_ : 0;
        while (i < chunkEnd) {
            std::size_t made = 0;
            for (const std::size_t batchEnd = std::min(chunkEnd, i + kBatch); i < batchEnd; ++i) {
                const bool whole = run >= kShortest;
                push(text[i + kShortest]);
                if (!whole) continue;
                const std::uint64_t five = fiveHash(chars >> 8);
                Probe probe{wordOf(five), fiveBits(five)};
                if (run == kLongest) probe.bits |= sixBits(sixHash(five, chars & 0xFF));
                prefetch(here + probe.word);
                starts[made] = i;
                batch[made++] = probe;
            }
            for (std::size_t b = 0; b < made; ++b) {
                set(here, batch[b]);
                if (starts[b] < overlapEnd) set(before, batch[b]);
            }
        }
    }
}

// The grams of six first: each is rarer than the grams of five it holds.
std::size_t ChunkGrams::probesOf(std::string_view piece, std::span<Probe, kMaxProbes> out) const {
    std::size_t count = 0;
    for (std::size_t length = kLongest; length >= kShortest; --length) {
        if (piece.size() < length) continue;
        const std::size_t last = std::min(piece.size() - length, overlap_);
        for (std::size_t offset = 0; offset <= last; ++offset) {
            const std::uint64_t five = fiveHash(packed(piece.substr(offset, kShortest)));
            out[count++] = {wordOf(five),
                            length == kShortest
                                ? fiveBits(five)
                                : sixBits(sixHash(five, static_cast<unsigned char>(
                                                            piece[offset + kShortest])))};
        }
    }
    return count;
}

bool ChunkGrams::mayStartIn(std::size_t chunk, std::span<Probe> probes) const {
    if (chunk >= made_.load(std::memory_order_acquire)) return false;
    std::uint64_t* words = chunks_[chunk].get();
    for (auto probe = probes.begin(); probe != probes.end(); ++probe) {
        const std::uint64_t word =
            std::atomic_ref<std::uint64_t>(words[probe->word]).load(std::memory_order_relaxed);
        if ((word & probe->bits) != probe->bits) {
            std::rotate(probes.begin(), probe, probe + 1);
            return false;
        }
    }
    return true;
}

}  // namespace quarnel
