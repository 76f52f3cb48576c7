#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/index/address_tries.h"
#include "scan/index/results_text.h"

namespace quarnel {

// Hints the results text about the candidates a few lines ahead of the scan, so that what
// their duplicate tests read is loaded while earlier ones are judged: a test waits on memory
// several times, one load after another, and hints let the loads of several tests overlap.
// It finds candidates as the line scan does (the run of address characters around each "@",
// cut at its last dot) but only for hints: it changes no answer.
class LookAhead {
public:
    static constexpr std::size_t kAhead = AddressTries::kExpectedAhead;

    explicit LookAhead(ResultsText& foundMails) : foundMails_(foundMails) {}

    // Called before the line that begins ahead is scanned; ahead runs to the end of the bytes
    // read so far, and block changes whenever those bytes are replaced.
    void before(std::string_view ahead, std::uint64_t block);

private:
    ResultsText& foundMails_;
    std::uint64_t block_ = 0;
    const char* hintedTo_ = nullptr;  // where the next candidate to hint is looked for
    // The "@" of the candidates hinted and not yet passed by the scan, oldest first.
    std::array<const char*, kAhead> hinted_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace quarnel
