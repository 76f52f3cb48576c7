#include "scan/index/substring_index.h"

#include <algorithm>
#include <array>
#include <new>

#include "scan/address_chars.h"
#include "scan/index/address_runs.h"
#include "scan/index/hashing.h"
#include "scan/index/text_search.h"

namespace quarnel {
namespace {

// A gram's rank among the grams of a window: a fixed odd multiple, so equal ranks mean equal
// grams.
std::uint64_t rankOf(const char* gram) {
    return hashing::spread(gramNumber({gram, SubstringIndex::kGram}));
}

// The sample of the window of grams starting at place (its lowest rank, the leftmost of equals);
// the window's kSampled characters are address characters.
std::size_t sampleOf(const char* text, std::size_t place) {
    std::size_t best = place;
    std::uint64_t bestRank = rankOf(text + place);
    for (std::size_t g = 1; g < SubstringIndex::kWindow; ++g) {
        const std::uint64_t rank = rankOf(text + place + g);
        if (rank < bestRank) {
            bestRank = rank;
            best = place + g;
        }
    }
    return best;
}

// The key of the characters at text[0, size): the first kKey codes, cut at the first character
// that is no address character, as base-67 digits, padded with fill.
std::uint64_t keyOf(std::string_view text, std::uint32_t fill) {
    std::uint64_t key = 0;
    std::size_t i = 0;
    for (; i < SubstringIndex::kKey && i < text.size() && gramCode(text[i]) != 0; ++i) {
        key = key * kGramSymbols + gramCode(text[i]);
    }
    for (; i < SubstringIndex::kKey; ++i) key = key * kGramSymbols + fill;
    return key;
}

constexpr std::uint64_t kPlaceMask = 0xFFFFFFFFu;

constexpr int kKeyBits = 31;  // 67^5 < 2^31
static_assert(std::uint64_t{67} * 67 * 67 * 67 * 67 < (std::uint64_t{1} << kKeyBits));

}  // namespace

void SubstringIndex::Level::begin(std::size_t size) {
    entries.clear();
    entries.reserve(size);
    // About eight entries a range.
    int bits = 0;
    while (bits < 20 && (std::size_t{16} << bits) <= size) ++bits;
    shift = kKeyBits - bits;
    starts.assign((std::size_t{1} << bits) + 1, 0);
    nextRange = 0;
}

void SubstringIndex::Level::push(std::uint64_t entry) {
    const std::size_t range = (entry >> 32) >> shift;
    while (nextRange <= range) starts[nextRange++] = static_cast<std::uint32_t>(entries.size());
    entries.push_back(entry);
}

void SubstringIndex::Level::finish() {
    while (nextRange < starts.size()) {
        starts[nextRange++] = static_cast<std::uint32_t>(entries.size());
    }
}

std::size_t SubstringIndex::Level::bytes() const {
    return entries.capacity() * sizeof(std::uint64_t) + starts.capacity() * sizeof(std::uint32_t);
}

std::pair<const std::uint64_t*, const std::uint64_t*> SubstringIndex::Level::keyed(
    std::uint64_t low, std::uint64_t high) const {
    const std::uint64_t* data = entries.data();
    const std::size_t lowRange = low >> shift;
    const std::size_t highRange = high >> shift;
    const std::uint64_t* first =
        std::lower_bound(data + starts[lowRange], data + starts[lowRange + 1], low << 32);
    const std::uint64_t* last = std::upper_bound(
        data + starts[highRange], data + starts[highRange + 1], (high << 32) | kPlaceMask);
    return {first, std::max(first, last)};
}

SubstringIndex::~SubstringIndex() = default;

void SubstringIndex::clear() {
    started_ = false;
    indexedEnd_ = 0;
    shortGrams_.clear();
    levels_.clear();
    levels_.shrink_to_fit();
    scratch_ = {};
    merge_ = {};
}

std::size_t SubstringIndex::bytes() const {
    std::size_t bytes = shortGrams_.bytes();
    for (const Level& level : levels_) bytes += level.bytes();
    return bytes + merge_.into.bytes();
}

void SubstringIndex::advance(std::string_view text, std::size_t budget) {
    if (!started_) return;
    std::size_t added = 0;
    while (added < budget && text.size() - indexedEnd_ >= block_) {
        addBlock(text, indexedEnd_ + block_);
        added += block_;
    }
    merge(kMergeStep);
}

// Adds the samples and short grams that start in text[indexedEnd_, end) as a new level.
void SubstringIndex::addBlock(std::string_view text, std::size_t end) {
    shortGrams_.add(text, indexedEnd_, end);
    sampleBlock(text, indexedEnd_, end);
    std::sort(scratch_.begin(), scratch_.end());
    if (!scratch_.empty()) {
        Level& level = levels_.emplace_back();
        level.begin(scratch_.size());
        for (const std::uint64_t entry : scratch_) level.push(entry);
        level.finish();
    }
    indexedEnd_ = end;
}

// Puts the samples in text[begin, end) into scratch_, as key << 32 | place.
void SubstringIndex::sampleBlock(std::string_view text, std::size_t begin, std::size_t end) {
    scratch_.clear();
    // A sample lies at most kWindow - 1 places after its window's start.
    std::size_t window = begin >= kWindow - 1 ? begin - (kWindow - 1) : 0;
    std::size_t last = ~std::size_t{0};
    while (window < end) {
        if (!isAddressChar(text[window])) {
            ++window;
            continue;
        }
        const std::size_t run = runEnd(text, window);
        for (; window + kSampled <= run && window < end; ++window) {
            const std::size_t sample = sampleOf(text.data(), window);
            if (sample < begin || sample >= end || sample == last) continue;
            last = sample;
            const std::uint64_t key = keyOf(text.substr(sample, kKey), 0);
            scratch_.push_back(key << 32 | sample);
        }
        window = run;
    }
}

// Of the neighbouring levels whose sizes differ by less than a factor of two, the two smallest
// together: when many blocks are added at once they are merged in pairs, not one at a time
// into a growing level.
bool SubstringIndex::startMerge() {
    std::size_t best = 0;
    std::size_t bestSize = ~std::size_t{0};
    for (std::size_t left = 1; left < levels_.size(); ++left) {
        const std::size_t older = levels_[left - 1].size();
        const std::size_t newer = levels_[left].size();
        if (newer * 2 < older || older + newer >= bestSize) continue;
        best = left;
        bestSize = older + newer;
    }
    if (best == 0) return false;
    merge_.running = true;
    merge_.left = best - 1;
    merge_.fromLeft = merge_.fromRight = 0;
    merge_.into.begin(bestSize);
    return true;
}

void SubstringIndex::merge(std::size_t budget) {
    while (budget > 0) {
        if (!merge_.running && !startMerge()) return;
        const std::vector<std::uint64_t>& a = levels_[merge_.left].entries;
        const std::vector<std::uint64_t>& b = levels_[merge_.left + 1].entries;
        Level& into = merge_.into;
        std::size_t& i = merge_.fromLeft;
        std::size_t& j = merge_.fromRight;
        for (; budget > 0 && (i < a.size() || j < b.size()); --budget) {
            if (j == b.size() || (i < a.size() && a[i] < b[j])) {
                into.push(a[i++]);
            } else {
                into.push(b[j++]);
            }
        }
        if (i < a.size() || j < b.size()) return;
        into.finish();
        levels_[merge_.left] = std::move(into);
        levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(merge_.left) + 1);
        merge_ = {};
    }
}

// Whether the piece, of at least kSampled characters, starts before indexedEnd_ with the sample
// of each of its windows there too.
bool SubstringIndex::inLevels(std::string_view text, std::string_view piece) const {
    for (std::size_t g = 0; g + 4 <= piece.size(); ++g) {
        if (!shortGrams_.holds(piece.substr(g, 4))) return false;
    }
    // The entries of each level under the key of one sample of the piece, at offset into it.
    using Entries = std::pair<const std::uint64_t*, const std::uint64_t*>;
    std::vector<Entries> entries(levels_.size());
    std::vector<Entries> rarest;
    const auto lookUp = [&](std::size_t offset) {
        const std::string_view rest = piece.substr(offset);
        const std::uint64_t low = keyOf(rest, 0);
        const std::uint64_t high = keyOf(rest, kGramSymbols - 1);
        std::size_t count = 0;
        for (std::size_t l = 0; l < levels_.size(); ++l) {
            entries[l] = levels_[l].keyed(low, high);
            count += static_cast<std::size_t>(entries[l].second - entries[l].first);
        }
        return count;
    };
    const auto foundAt = [&](const std::vector<Entries>& under, std::size_t offset) {
        for (const auto& [first, last] : under) {
            for (const std::uint64_t* entry = first; entry != last; ++entry) {
                const std::size_t sample = *entry & kPlaceMask;
                if (sample >= offset && text.substr(sample - offset, piece.size()) == piece) {
                    return true;
                }
            }
        }
        return false;
    };
    // A key that few places share is checked at once; otherwise the rarest of the piece's.
    constexpr std::size_t kFew = 8;
    std::size_t rarestOffset = 0;
    std::size_t rarestCount = ~std::size_t{0};
    std::size_t last = ~std::size_t{0};
    for (std::size_t window = 0; window + kSampled <= piece.size(); ++window) {
        const std::size_t offset = sampleOf(piece.data(), window);
        if (offset == last) continue;
        last = offset;
        const std::size_t count = lookUp(offset);
        if (count <= kFew) return count > 0 && foundAt(entries, offset);
        if (count < rarestCount) {
            rarestOffset = offset;
            rarestCount = count;
            rarest.swap(entries);
            entries.resize(levels_.size());
        }
    }
    return foundAt(rarest, rarestOffset);
}

bool SubstringIndex::contains(std::string_view text, std::string_view piece) const {
    if (indexedEnd_ > 0) {
        if (piece.size() < kSampled) {
            if (shortGrams_.holds(piece)) return true;
        } else if (inLevels(text, piece)) {
            return true;
        }
    }
    // Occurrences that start in the tail not indexed yet, or so close before it that the sample
    // looked up lies in it.
    const std::size_t from = indexedEnd_ > piece.size() ? indexedEnd_ - piece.size() : 0;
    return textHolds(text.substr(from), piece);
}

}  // namespace quarnel
