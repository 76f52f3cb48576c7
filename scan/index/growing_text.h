#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quarnel {

// An append-only text whose bytes never move. It reserves a large range of address space
// once and commits it as it grows, so appending never copies what is held: copying a results
// text of a hundred megabytes when a std::string outgrows itself would stall the window for
// half a second. Where no such range can be had (a 32-bit build), it is a std::string.
//
// Its bytes may outlive it and its clear(): share() hands out a keeper of the range, and a
// range someone keeps is left to the keepers, untouched, while the text goes on in a new one.
// So a clipboard holding the results of a gigabyte needs no copy of them when the next run
// empties them. Keepers are made, copied and dropped on the text's own thread.
class GrowingText {
public:
    GrowingText();
    ~GrowingText();
    GrowingText(const GrowingText&) = delete;
    GrowingText& operator=(const GrowingText&) = delete;

    std::string_view view() const { return {data(), size_}; }
    // Whether the bytes stay where they are (not so for the std::string).
    bool bytesStay() const { return base_ != nullptr; }
    const char* data() const { return base_ != nullptr ? base_ : fallback_.data(); }
    std::size_t size() const { return size_; }
    char operator[](std::size_t i) const { return data()[i]; }

    // Throws std::bad_alloc when the memory cannot be had.
    void append(std::string_view bytes);
    // Empties the text and gives its memory back, all but the first commit step; or, while
    // the range is kept, leaves it to its keepers and takes a new one.
    void clear();

    // Keeps the bytes held so far in place and unchanged for as long as it lives; null where
    // they are the std::string's, which moves them as it grows.
    std::shared_ptr<const void> share() const { return range_; }

private:
    void commit(std::size_t bytes);
    void takeNewRange();

    std::shared_ptr<char> range_;  // owns the reservation at base_
    char* base_ = nullptr;
    std::size_t reserved_ = 0;
    std::size_t committed_ = 0;
    std::size_t size_ = 0;
    std::string fallback_;
};

}  // namespace quarnel
