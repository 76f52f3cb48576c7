#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

// An append-only text whose bytes never move. It reserves a large range of address space
// once and commits it as it grows, so appending never copies what is held: copying a results
// text of a hundred megabytes when a std::string outgrows itself would stall the window for
// half a second. Where no such range can be had (a 32-bit build), it is a std::string.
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
    // Empties the text and gives its memory back, all but the first commit step.
    void clear();

private:
    void commit(std::size_t bytes);

    char* base_ = nullptr;
    std::size_t reserved_ = 0;
    std::size_t committed_ = 0;
    std::size_t size_ = 0;
    std::string fallback_;
};

}  // namespace quarnel
