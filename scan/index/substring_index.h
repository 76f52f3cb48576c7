#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/index/short_grams.h"

namespace quarnel {

// Answers "does this piece occur anywhere in the text?" for pieces of address characters, for
// a text of runs of address characters parted by other characters (a list of addresses). It is
// asked the pieces the address tries cannot take (those without "@", which may lie anywhere
// inside any address, and those that end at it) once they come in a flood; while they are
// sparse the gram blocks answer them at less cost (see ResultsText).
//
// Example. In "ann.lee@mail.example,bob@web.de" the pieces "nn.le", "ail" and "web" occur,
// "ann.bob" does not.
//
// Two parts, both exact:
// - bitmaps of every gram of one to four characters in the runs answer pieces that short;
// - a sampled suffix index answers longer ones. In every window of kWindow consecutive grams
//   of kGram characters inside a run, the place whose gram ranks lowest (by a fixed hash; the
//   leftmost of equals) is a sample. Whether a place is a sample depends only on the window's
//   characters, so a piece of at least kWindow + kGram - 1 characters has a window of its own,
//   and at every place the piece occurs, the sample of that window is in the text at the same
//   offset into the piece. A sample is kept as its key (its first kKey characters, cut at the
//   end of its run, as base-67 digits) and its place, in sorted lists; a piece looks up the key
//   of one of its samples and compares the text around each place found with itself.
//
// The sorted lists are levels: the samples of every kBlock characters are sorted into a new
// level, and of the neighbouring levels whose sizes differ by less than a factor of two the
// smallest pair is merged, at most kMergeStep samples per call, the two answering until their
// merge is done. So there are about log2(text / kBlock) levels, and each sample is merged about
// as often. A level keeps, beside its samples, where each range of keys begins (about one range
// per sixteen samples), so a key is looked up among a few samples.
//
// Indexing is lazy and stepped: nothing is built until start(), and then advance() takes in at
// most a given number of characters and merges at most kMergeStep samples per call. What is
// not indexed yet (the tail) is searched directly.
//
// Bounds, in characters. Indexing: every character of a run is read a few times (its grams, its
// window, its key); a sample is sorted once and merged about log2(text / kBlock) times. A piece
// of m characters: m bitmap looks when m <= 4; otherwise m - 3 bitmap looks, then per level a
// range look and a binary search among its samples for each of the piece's distinct samples
// (at most m - kSampled + 1) until a key is missing or shared by at most eight places, and then a
// comparison of at most m characters for each place under the rarest key; plus a search of the
// tail, under kBlock characters once indexing has caught up, and m characters before it. Space:
// about one sample per two characters of the runs (the density of lowest ranks in windows of
// three is 2 / 4), 8 bytes each and a quarter byte of ranges, so about 4.1 bytes per text byte;
// while two levels are merged, their sum again; 2.6 MB of bitmaps.
class SubstringIndex {
public:
    static constexpr std::size_t kGram = 3;
    static constexpr std::size_t kWindow = 3;
    // The shortest piece the samples answer; shorter ones the bitmaps do.
    static constexpr std::size_t kSampled = kWindow + kGram - 1;
    static_assert(kSampled == 5, "pieces of up to 4 characters are answered by the bitmaps");
    static constexpr std::size_t kKey = 5;  // 67^5 < 2^31
    static constexpr std::size_t kBlock = 2048;
    // Samples merged per call at most: a few milliseconds. Merging is never held back further,
    // so that the levels stay few whatever the calls add.
    static constexpr std::size_t kMergeStep = std::size_t{1} << 20;

    // block: characters per new level; smaller in tests, to make many levels of a short text.
    explicit SubstringIndex(std::size_t block = kBlock) : block_(block) {}
    ~SubstringIndex();
    SubstringIndex(const SubstringIndex&) = delete;
    SubstringIndex& operator=(const SubstringIndex&) = delete;

    void clear();

    bool started() const { return started_; }
    // Starts indexing: from now on, advance() takes in the text.
    void start() { started_ = true; }

    // Indexes up to about budget characters of the text's tail not indexed yet, in whole blocks,
    // and takes a step of merging. The text must only grow between calls (or be cleared together
    // with this index), and its last run must be whole: an address is appended at once.
    void advance(std::string_view text, std::size_t budget);

    // Whether all but a tail shorter than a block is indexed.
    bool caughtUp(std::size_t textSize) const { return textSize - indexedEnd_ < block_; }

    // Exactly text.find(piece) != npos for a non-empty piece of address characters.
    bool contains(std::string_view text, std::string_view piece) const;

    std::size_t bytes() const;

private:
    // Samples sorted by key, and where the keys of each range of a fixed width begin, so that a
    // key is looked up in the few entries of its range: a binary search over a whole large
    // level misses the cache at nearly every step.
    struct Level {
        std::vector<std::uint64_t> entries;  // key << 32 | place, ascending
        std::vector<std::uint32_t> starts;   // [r]: the first entry of range r
        int shift = 32;                      // a key's range: key >> shift
        std::size_t nextRange = 0;

        // Entries are pushed in order, after begin() was told how many come.
        void begin(std::size_t size);
        void push(std::uint64_t entry);
        void finish();
        std::size_t size() const { return entries.size(); }
        std::size_t bytes() const;
        // The entries whose key lies in [low, high].
        std::pair<const std::uint64_t*, const std::uint64_t*> keyed(std::uint64_t low,
                                                                    std::uint64_t high) const;
    };
    // Levels [left] and [left + 1] being merged into into.
    struct Merge {
        bool running = false;
        std::size_t left = 0;
        std::size_t fromLeft = 0;
        std::size_t fromRight = 0;
        Level into;
    };

    void addBlock(std::string_view text, std::size_t end);
    void sampleBlock(std::string_view text, std::size_t begin, std::size_t end);
    void merge(std::size_t budget);
    bool startMerge();
    bool inLevels(std::string_view text, std::string_view piece) const;

    std::size_t block_;
    bool started_ = false;
    std::size_t indexedEnd_ = 0;
    ShortGrams shortGrams_;
    std::vector<Level> levels_;           // the oldest first
    std::vector<std::uint64_t> scratch_;  // a block's samples, before sorting
    Merge merge_;
};

}  // namespace quarnel
