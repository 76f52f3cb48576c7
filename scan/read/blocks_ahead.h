#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/read/byte_source.h"

namespace quarnel {

// How a line reader may have the next blocks of its file read while its own thread scans the
// one before, where the source reads at offsets.
struct ReadingAhead {
    // Blocks read ahead at most; 0: the reader reads every block itself, as on one core.
    std::size_t blocks = 0;
    // Smaller files are read in order: there, starting the thread costs about what it saves
    // (engine_bench, WholeRunBySize).
    std::uint64_t from = std::uint64_t{16} << 20;
};

// The blocks of a file from offset 0, read at offsets on a thread of its own up to the size
// the source told, while the reader's thread scans the block before. The reader takes each
// block in exchange for the one it is done with, so no byte is copied twice. Each block is
// one read, at the offset where the block before it ended, as reading in order asks for it;
// a block shorter than asked (the file ends there now), a failure or the told size ends the
// thread's reading, and past a short block or the told size the reader reads on in order on
// its own thread, as the file may have grown since.
//
// Who waits on what: the thread, once every slot is filled, waits for half of them to be
// free (taken_ moves) or a stop; the reader waits for a filled slot (filled_ moves) or the
// thread's end. The fields below mutex_ are guarded by it. A slot's bytes belong to the thread
// from the slot's taking to its filling, and to the reader from its filling to its taking.
class BlocksAhead {
public:
    // Reads up to slots blocks of blockSize bytes ahead (at least one), each kept a byte more
    // that the reader may write. Throws std::system_error when no thread can be had and
    // std::bad_alloc for the blocks, before anything is read.
    BlocksAhead(PositionalSource& at, std::uint64_t size, std::size_t blockSize, std::size_t slots);
    // Stops the thread and joins it.
    ~BlocksAhead();
    BlocksAhead(const BlocksAhead&) = delete;
    BlocksAhead& operator=(const BlocksAhead&) = delete;

    // The next block of the file, put in block (blockSize bytes and one more), whose bytes go
    // to a later read; how many it holds, 0 at the end. Throws the failure of its read, after
    // the blocks before it, as reading in order would.
    std::size_t next(std::unique_ptr<char[]>& block);
    // Stops the thread, which finishes the read it is in, and joins it; the blocks it read are
    // still handed out in turn, and the reader reads on in order after them.
    void stop();

private:
    struct Slot {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::exception_ptr failure;
    };

    // Slots free for the thread; under mutex_.
    std::size_t free() const { return slots_.size() - static_cast<std::size_t>(filled_ - taken_); }
    // A full ring waits until half of it is free, so the reader wakes the thread once every
    // few blocks: a wake costs the reader far more than taking a block.
    std::size_t refillFrom() const { return (slots_.size() + 1) / 2; }
    void work();
    // The slots' blocks, for the next reader (spare_blocks.h).
    void giveBackBlocks();
    // Reads one block into slot, telling whether the next may be read ahead too.
    bool fill(Slot& slot, std::uint64_t offset);

    PositionalSource& at_;
    std::size_t blockSize_;
    std::uint64_t size_;  // in whole blocks: the last is asked for whole, as in order
    std::vector<Slot> slots_;
    std::uint64_t inOrderAt_ = 0;  // the reader's: where it reads on in order, once it does
    bool inOrder_ = false;         // the reader's: the thread's blocks are all taken

    std::mutex mutex_;
    std::condition_variable slotFreed_;
    std::condition_variable slotFilled_;
    std::uint64_t filled_ = 0;
    std::uint64_t taken_ = 0;
    bool stop_ = false;
    bool threadWaits_ = false;  // for a free slot
    bool finished_ = false;     // the thread reads no more
    std::uint64_t end_ = 0;     // where its reading ended, once finished_

    std::thread thread_;  // last: started once all above is made
};

}  // namespace quarnel
