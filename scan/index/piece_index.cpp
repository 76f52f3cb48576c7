#include "scan/index/piece_index.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <thread>

#include "scan/address_chars.h"
#include "scan/index/hashing.h"
#include "scan/index/text_search.h"
#include "scan/index/usable_cores.h"

namespace quarnel {
namespace {

constexpr std::size_t kGram = 4;

// The two rows, of rows, of the four-character gram at text: two stretches of 32 bits of one
// product of its bytes, each scaled to [0, rows).
std::array<std::uint32_t, 2> rowsOf(const char* text, std::uint32_t rows) {
    std::uint32_t gram = 0;
    std::memcpy(&gram, text, kGram);
    const std::uint64_t h = hashing::spread(gram);
    const auto scaled = [rows](std::uint64_t bits) {
        return static_cast<std::uint32_t>(((bits & 0xFFFFFFFFu) * rows) >> 32);
    };
    return {scaled(h >> 32), scaled(h >> 12)};
}

// How many grams of length characters start wholly inside a text of size characters.
constexpr std::size_t wholeGrams(std::size_t size, std::size_t length = kGram) {
    return size >= length ? size - length + 1 : 0;
}

}  // namespace

// One block's bit in every row of its chunk. Words are written as atomics, which costs nothing
// over a plain store here, as a question may read them meanwhile.
struct PieceIndex::Column {
    std::uint64_t* words;
    std::uint64_t bit;

    void set(const std::array<std::uint32_t, 2>& rows) const {
        for (const std::uint32_t row : rows) {
            std::atomic_ref<std::uint64_t> word(words[row * kWordsPerRow]);
            word.store(word.load(std::memory_order_relaxed) | bit, std::memory_order_relaxed);
        }
    }
};

// The thread that takes the text in, and what it is told. told and stop are read and written
// under mutex; lastTold belongs to the caller's thread.
struct PieceIndex::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::size_t told = 0;  // the text's size as last told
    bool stop = false;
    std::atomic<bool> failed{false};  // it could not take more in, and has ended
    std::size_t lastTold = 0;
    const char* text = nullptr;  // the caller's text, whose bytes stay where they are
    std::thread thread;
};

PieceIndex::PieceIndex() : PieceIndex(Sizes{}) {}

PieceIndex::PieceIndex(const Sizes& sizes)
    : sizes_(sizes),
      chunkGrams_(kBlocksPerPart * sizes_.block, std::min({sizes.overlap, sizes.block, kOverlap}),
                  sizes_.gramWords, kMaxChunks * kPartsPerChunk) {
    sizes_.overlap = std::min({sizes_.overlap, sizes_.block, kOverlap});
}

PieceIndex::~PieceIndex() {
    stopWorker();
}

void PieceIndex::clear() {
    stopWorker();
    started_ = false;
    askedAt_ = 0;
    closeQuestions_ = 0;
    const std::size_t made = chunksMade_.load(std::memory_order_relaxed);
    for (std::size_t chunk = 0; chunk < made; ++chunk) chunks_[chunk].reset();
    chunksMade_.store(0, std::memory_order_relaxed);
    columnsAdded_.store(0, std::memory_order_relaxed);
    columnsBegun_ = false;
    partsSearched_ = 0;
    gramsAdded_.store(0, std::memory_order_relaxed);
    chunkGrams_.clear();
    shortSearched_ = 0;
    shortBegun_ = false;
    shortEnd_ = 0;
    shortGrams_.clear();
}

std::size_t PieceIndex::bytes() const {
    return chunksMade_.load(std::memory_order_acquire) * chunkWords() * sizeof(std::uint64_t) +
           chunkGrams_.bytes() + shortGrams_.bytes();
}

bool PieceIndex::threaded() const {
    return worker_ && !worker_->failed.load(std::memory_order_acquire);
}

void PieceIndex::startWorker(std::string_view text) {
    // As the reader thread does: only where the process may use a second core.
    if (!workerAllowed_ || usableCores() == 1) return;
    worker_ = std::make_unique<Worker>();
    worker_->text = text.data();
    worker_->told = worker_->lastTold = text.size();
    try {
        worker_->thread = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        worker_.reset();  // the caller's thread takes the text in
    }
}

void PieceIndex::stopWorker() {
    if (!worker_) return;
    {
        const std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->stop = true;
    }
    worker_->wake.notify_one();
    worker_->thread.join();
    worker_.reset();
}

void PieceIndex::work() {
    Worker& worker = *worker_;
    while (true) {
        std::size_t told = 0;
        {
            std::unique_lock<std::mutex> lock(worker.mutex);
            worker.wake.wait(lock,
                             [&] { return worker.stop || reachable(worker.told) > indexedTo(); });
            if (worker.stop) return;
            told = worker.told;
        }
        try {
            addUpTo({worker.text, told}, sizes_.toldStep);
        } catch (const std::bad_alloc&) {
            worker.failed.store(true, std::memory_order_release);
            return;
        }
    }
}

// Questions far apart, with much text added between them, are best served by a worker, which
// takes that text in on another core; a flood of them, each after a little more text, by this
// thread itself, as waking a worker for every few characters costs more than it saves. The worker
// is begun only once this thread has caught up, a step per question: a worker far behind would
// leave each question to search what it has not reached.
void PieceIndex::takeIn(std::string_view text) {
    const std::size_t grown = text.size() - askedAt_;
    askedAt_ = text.size();
    closeQuestions_ = grown < sizes_.askedStep ? closeQuestions_ + 1 : 0;
    if (worker_ && closeQuestions_ >= sizes_.flood) stopWorker();
    if (threaded()) {
        tell(text, sizes_.askedStep);
        return;
    }
    addUpTo(text, sizes_.catchUp);
    const bool caughtUp = reachable(text.size()) < indexedTo() + sizes_.toldStep;
    if (grown >= sizes_.toldStep && caughtUp && !worker_) startWorker(text);
}

// Tells the worker how far the text is, once it is step past what it was told; not when the
// worker holds the lock, as it then looks at told again before it waits.
void PieceIndex::tell(std::string_view text, std::size_t step) {
    Worker& worker = *worker_;
    if (text.size() < worker.lastTold + step || !worker.mutex.try_lock()) return;
    worker.told = text.size();
    worker.mutex.unlock();
    worker.wake.notify_one();
    worker.lastTold = text.size();
}

void PieceIndex::advance(std::string_view text, std::size_t budget) {
    if (threaded()) {
        tell(text, sizes_.toldStep);
    } else if (started_) {
        addUpTo(text, budget);
    }
    if (shortBegun_) advanceShortGrams(text, budget);
}

// Grams of six are the longest taken in: each step adds the grams of every length that start
// before its end.
std::size_t PieceIndex::reachable(std::size_t textSize) const {
    return std::min(wholeGrams(textSize, ChunkGrams::kLongest),
                    kMaxChunks * kBlocksPerChunk * sizes_.block);
}

// On the thread that adds.
std::size_t PieceIndex::indexedTo() const {
    const std::size_t grams = gramsAdded_.load(std::memory_order_relaxed);
    return columnsBegun_ ? std::min(grams, columnsAdded_.load(std::memory_order_relaxed)) : grams;
}

// Up to budget characters more into each filter: the columns, begun late, catch up on their own.
void PieceIndex::addUpTo(std::string_view text, std::size_t budget) {
    const std::size_t reach = reachable(text.size());
    const std::size_t grams = gramsAdded_.load(std::memory_order_relaxed);
    const std::size_t gramsEnd = std::min(reach, grams + budget);
    if (gramsEnd > grams) {
        chunkGrams_.add(text, grams, gramsEnd);
        gramsAdded_.store(gramsEnd, std::memory_order_release);
    }
    if (!columnsBegun_) return;
    const std::size_t columns = columnsAdded_.load(std::memory_order_relaxed);
    const std::size_t columnsEnd = std::min(reach, columns + budget);
    if (columnsEnd > columns) {
        addGrams(text, columns, columnsEnd);
        columnsAdded_.store(columnsEnd, std::memory_order_release);
    }
}

PieceIndex::Column PieceIndex::column(std::size_t block) {
    const std::size_t chunk = block / kBlocksPerChunk;
    std::size_t made = chunksMade_.load(std::memory_order_relaxed);
    for (; made <= chunk; ++made) {
        chunks_[made] = std::make_unique<std::uint64_t[]>(chunkWords());  // all clear
        chunksMade_.store(made + 1, std::memory_order_release);
    }
    const std::size_t inChunk = block % kBlocksPerChunk;
    return {chunks_[chunk].get() + inChunk / 64, std::uint64_t{1} << (inChunk % 64)};
}

// Sets the rows of the grams that start in text[begin, end) in the column of the block they
// start in, and of the block before when they start in its overlap. Only grams of four address
// characters: no piece holds another, and each would fill rows.
void PieceIndex::addGrams(std::string_view text, std::size_t begin, std::size_t end) {
    std::size_t run = 0;  // address characters ending at text[i + kGram - 1], at most kGram
    for (std::size_t i = begin; i < begin + kGram - 1; ++i) {
        run = isAddressChar(text[i]) ? run + 1 : 0;
    }
    for (std::size_t i = begin; i < end;) {
        const std::size_t block = i / sizes_.block;
        const std::size_t blockEnd = std::min(end, (block + 1) * sizes_.block);
        const Column here = column(block);
        const Column before = block > 0 ? column(block - 1) : here;
        const std::size_t overlapEnd = block > 0 ? block * sizes_.block + sizes_.overlap : 0;
        for (; i < blockEnd; ++i) {
            run = isAddressChar(text[i + kGram - 1]) ? std::min(run + 1, kGram) : 0;
            if (run < kGram) continue;
            const auto rows = rowsOf(text.data() + i, sizes_.rows);
            here.set(rows);
            if (i < overlapEnd) before.set(rows);
        }
    }
}

// The bitmaps cover the grams that start wholly inside the text before shortEnd_.
void PieceIndex::advanceShortGrams(std::string_view text, std::size_t budget) {
    const std::size_t end =
        std::min(wholeGrams(text.size(), ShortGrams::kLongest), shortEnd_ + budget);
    if (end <= shortEnd_) return;
    shortGrams_.add(text, shortEnd_, end);
    shortEnd_ = end;
}

// The row that leaves no block of a part is moved to the front: a gram rare in one stretch of
// the text is mostly rare in the next, so the next part is left after fewer rows. While the
// worker may write the words they are read as atomics; else plainly, which lets the compiler
// read a row in vectors.
template <bool kShared>
bool PieceIndex::inPart(std::size_t part, std::span<std::uint32_t> rows, std::string_view text,
                        std::string_view piece) const {
    const std::size_t chunk = part / kPartsPerChunk;
    const std::size_t first = part % kPartsPerChunk * kWordsPerPart;
    std::uint64_t* bits = chunks_[chunk].get() + first;
    std::array<std::uint64_t, kWordsPerPart> left;
    left.fill(~std::uint64_t{0});
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        std::uint64_t any = 0;
        for (std::size_t w = 0; w < kWordsPerPart; ++w) {
            std::uint64_t& word = bits[*row * kWordsPerRow + w];
            if constexpr (kShared) {
                // Atomics are read one by one: words already clear are not read again.
                if (left[w] != 0) {
                    left[w] &= std::atomic_ref<std::uint64_t>(word).load(std::memory_order_relaxed);
                }
            } else {
                left[w] &= word;
            }
            any |= left[w];
        }
        if (any == 0) {
            std::rotate(rows.begin(), row, row + 1);
            return false;
        }
    }
    for (std::size_t w = 0; w < kWordsPerPart; ++w) {
        for (std::uint64_t word = left[w]; word != 0; word &= word - 1) {
            const std::size_t block = chunk * kBlocksPerChunk + (first + w) * 64 +
                                      static_cast<std::size_t>(std::countr_zero(word));
            const std::size_t begin = block * sizes_.block;
            if (textHolds(text.substr(begin, sizes_.block + piece.size() - 1), piece)) return true;
        }
    }
    return false;
}

// The rows of the piece's grams at offsets 0 to reach: first one row of each gram, then the
// other, as grams further apart are less alike.
std::span<std::uint32_t> PieceIndex::rowsOfPiece(
    std::string_view piece, std::size_t reach,
    std::span<std::uint32_t, 2 * (kOverlap + 1)> held) const {
    const std::span<std::uint32_t> rows = held.first(2 * (reach + 1));
    for (std::size_t g = 0; g <= reach; ++g) {
        const auto both = rowsOf(piece.data() + g, sizes_.rows);
        rows[g] = both[0];
        rows[reach + 1 + g] = both[1];
    }
    return rows;
}

// A search of the text where the piece may start, counted until it finds it.
bool PieceIndex::searchPart(std::string_view stretch, std::string_view piece) {
    const std::size_t found = textFind(stretch, piece);
    partsSearched_ += found == std::string_view::npos ? stretch.size() : found + piece.size();
    return found != std::string_view::npos;
}

// A part is read by its columns only where they hold every gram of four of the pieces that
// start in it before from; else its stretch is searched.
bool PieceIndex::inParts(std::string_view text, std::string_view piece, std::size_t reach,
                         std::size_t from) {
    std::array<ChunkGrams::Probe, ChunkGrams::kMaxProbes> probed;
    const std::span<ChunkGrams::Probe> probes(probed.data(), chunkGrams_.probesOf(piece, probed));
    std::array<std::uint32_t, 2 * (kOverlap + 1)> held;
    const std::span<std::uint32_t> rows = rowsOfPiece(piece, reach, held);
    const std::size_t columns =
        columnsBegun_ ? columnsAdded_.load(std::memory_order_acquire) : std::size_t{0};
    const std::size_t columnChunks = chunksMade_.load(std::memory_order_acquire);
    const bool shared = threaded();
    const std::size_t partChars = kBlocksPerPart * sizes_.block;
    for (std::size_t part = 0; part * partChars < from; ++part) {
        if (!chunkGrams_.mayStartIn(part, probes)) continue;
        const std::size_t begin = part * partChars;
        const std::size_t end = std::min(begin + partChars, from);
        if (part / kPartsPerChunk < columnChunks && end + reach <= columns) {
            if (shared ? inPart<true>(part, rows, text, piece)
                       : inPart<false>(part, rows, text, piece)) {
                return true;
            }
        } else if (searchPart(text.substr(begin, end - begin + piece.size() - 1), piece)) {
            return true;
        }
    }
    return false;
}

void PieceIndex::beginColumns() {
    stopWorker();
    columnsBegun_ = true;
}

bool PieceIndex::shortPiece(std::string_view text, std::string_view piece) {
    if (!shortBegun_ && shortSearched_ > kShortSearches * text.size()) shortBegun_ = true;
    if (!shortBegun_) {
        const std::size_t found = text.find(piece);
        shortSearched_ += found == std::string_view::npos ? text.size() : found + piece.size();
        return found != std::string_view::npos;
    }
    advanceShortGrams(text, sizes_.catchUp);
    if (shortGrams_.holds(piece)) return true;
    // Occurrences that start where the bitmaps do not reach yet.
    return textHolds(text.substr(shortEnd_), piece);
}

bool PieceIndex::contains(std::string_view text, std::string_view piece) {
    if (piece.size() < kFiltered) return shortPiece(text, piece);
    if (!started_ && text.size() < sizes_.searchedText) return textHolds(text, piece);
    started_ = true;
    if (!columnsBegun_ && partsSearched_ > sizes_.partSearches * text.size()) beginColumns();
    takeIn(text);
    // Read before the filters: whatever is added meanwhile only sets bits.
    const std::size_t added = gramsAdded_.load(std::memory_order_acquire);
    const std::size_t reach = std::min(piece.size() - kGram, sizes_.overlap);
    // Occurrences that start so late that a gram tested was not added yet are searched.
    const std::size_t from = std::min(added > reach ? added - reach : 0, text.size());
    return inParts(text, piece, reach, from) || textHolds(text.substr(from), piece);
}

}  // namespace quarnel
