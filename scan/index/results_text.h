#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "scan/index/address_tries.h"
#include "scan/index/growing_text.h"
#include "scan/index/indexed_text_limit.h"
#include "scan/index/piece_index.h"

namespace quarnel {

// The results text of a run together with the index that answers "does this piece occur in
// the text?" without searching the whole text. Both live in one type so they never disagree:
// every change of the text goes through the members below.
//
// Who answers contains(piece), the first row that applies:
//
// clang-format off
// | piece                              | answered by                  | why                       |
// |------------------------------------|------------------------------|---------------------------|
// | empty                              | true                         | in every text             |
// | any, while the text is no          | a search of the text (found  | the indexes describe      |
// | address list (see indexUsable_)    | pieces remembered)           | lists of addresses only   |
// | holds a character no address holds | a search of the text         | it spans a separator      |
// | without "@"                        | pieces_ (PieceIndex)         | may lie in any address    |
// | starting with "@"                  | a search of the text         | the tries need a left side|
// | with two "@" or more               | false                        | no address holds two      |
// | ending at its only "@" ("ann@")    | as a piece without "@"       | the tries need a right one|
// | left "@" right, neither empty      | addresses_ (AddressTries)    |                           |
// clang-format on
//
// Each index answers exactly; what it has not taken in yet it searches in the text itself.
//
// The address tries take the text in as it grows, or, once deferTries() asks for it, when
// they are next asked: a run whose repeat test is answered ahead by other threads
// (RepeatShards) hardly asks them, and so hardly pays for them.
class ResultsText {
public:
    // The longest text the indexes describe: kMaxIndexedText, or less, so that a test passes
    // it without gigabytes of text.
    struct IndexLimit {
        std::uint64_t bytes = kMaxIndexedText;
    };

    ResultsText() : ResultsText(IndexLimit{}) {}
    explicit ResultsText(IndexLimit limit);

    std::string_view text() const { return text_.view(); }
    std::size_t size() const { return text_.size(); }
    // Whether the text's bytes stay where they are until clear(), so other threads may read
    // what was added.
    bool bytesStay() const { return text_.bytesStay(); }
    // Keeps text()'s bytes in place and unchanged while it lives, through clear() too
    // (GrowingText::share()); null where they do not stay.
    std::shared_ptr<const void> shareText() const { return text_.share(); }

    // True when the text is empty once spaces (code 32) are trimmed from both ends.
    bool isBlank() const;

    void clear();
    void assign(std::string_view text);

    // Adds an accepted address: a blank text is replaced by it, otherwise the separator and
    // the address are appended.
    void add(std::string_view address, std::string_view sepVal);

    // Exactly text().find(piece) != npos, case-sensitive, for any piece. Not const: answering
    // may take more of the text into the index of pieces without "@" or make a pooled trie,
    // which changes what the indexes hold but never the text or an answer.
    bool contains(std::string_view piece);

    // Whether the address tries wait to be asked before they take in what was added; kept
    // through clear().
    void deferTries(bool deferred) { triesDeferred_ = deferred; }

    // Bytes held by the indexes, beside the text.
    std::size_t indexBytes() const { return addresses_.bytes() + pieces_.bytes(); }

private:
    // Checks that text_[begin, end), just added, keeps the text a list the indexes describe,
    // and takes it into the tries unless they are deferred or were not caught up before it.
    void takeIn(std::size_t begin, std::size_t end, bool caughtUp);
    // Adds the addresses the tries have not taken in yet.
    void catchUpTries();
    // Adds the address whose "@" is at text_[at]; past what the tries can number, the text is
    // searched from then on.
    void addToTries(std::size_t at);
    bool searchText(std::string_view piece);

    GrowingText text_;
    std::size_t blankPrefix_ = 0;  // length of the leading run of spaces
    // Every address with one "@" in text_[0, triesTo_).
    AddressTries addresses_;
    std::size_t triesTo_ = 0;
    bool triesDeferred_ = false;
    // Pieces without "@" may lie anywhere in any address. Their index is begun by the first
    // such piece and then takes in the text a step at a time, with each call.
    PieceIndex pieces_;
    // The indexes cover texts that are lists of addresses with at most one "@"; any other
    // text is answered by searching it. Pieces once found by a search stay found (the text
    // only grows between clears), so they are remembered.
    bool indexUsable_ = true;
    std::uint64_t maxIndexedText_;  // a longer text is searched
    std::unordered_set<std::string> foundBySearch_;
};

}  // namespace quarnel
