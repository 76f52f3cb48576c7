#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quarnel {

// The results text of a run together with the index that answers "does this piece occur in
// the text?" without searching the whole text. Both live in one type so they never disagree:
// every change of the text goes through the members below.
class ResultsText {
public:
    ResultsText() = default;
    explicit ResultsText(std::string_view initial) { assign(initial); }

    const std::string& text() const { return text_; }
    std::string_view view() const { return text_; }
    std::size_t size() const { return text_.size(); }

    // True when the text is empty once spaces (code 32) are trimmed from both ends.
    bool isBlank() const;

    void clear();
    void assign(std::string_view text);

    // Adds an accepted address: a blank text is replaced by it, otherwise the separator and
    // the address are appended.
    void add(std::string_view address, std::string_view sepVal);

    // Exactly text().find(piece) != npos, case-sensitive, for any piece.
    bool contains(std::string_view piece) const;

private:
    struct Slot {
        std::uint32_t tag = 0;   // high half of the window's hash
        std::uint32_t head = 0;  // 1 + index into entries_ of the newest entry, 0: empty
    };
    struct Entry {
        std::uint32_t atOffset;  // offset of the address's "@" in text_
        std::uint32_t next;      // 1 + index of the next older entry of the slot, 0 ends
    };

    void indexRange(std::size_t begin, std::size_t end);
    void indexToken(std::size_t begin, std::size_t end);
    void insertKey(std::uint64_t hash, std::uint32_t atOffset);
    std::size_t findSlot(std::uint64_t hash) const;
    void growTable();
    bool indexedContains(std::string_view piece, std::size_t atInPiece) const;
    bool searchText(std::string_view piece) const;

    std::string text_;
    std::size_t blankPrefix_ = 0;  // length of the leading run of spaces
    // Open-addressed table of window keys; see results_text.cpp for what a key covers.
    std::vector<Slot> slots_;
    std::size_t usedSlots_ = 0;
    std::vector<Entry> entries_;
    // The index covers only what it was built for; anything else falls back to a search of
    // the text. Pieces once found by that search stay found (the text only grows between
    // clears), so they are remembered.
    bool indexUsable_ = true;
    mutable std::unordered_set<std::string> foundBySearch_;
};

}  // namespace quarnel
