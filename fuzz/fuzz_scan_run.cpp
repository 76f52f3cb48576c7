// The run with the reader thread against the run's thread reading for itself, over arbitrary
// bytes: the same window calls in the same order and the same results, whatever the reads,
// and wherever a stop, a restart or a read failure comes.
//
// Input: byte 0 the most a read hands out (bit 7 set: bits 0-6 plus one; clear: all that is
// asked), byte 1 the event (its value modulo 6: none, a stop at a yield, a stop at a turn, a
// restart at a yield, a restart at a turn, a read failure at the end of the first file), byte
// 2 the yield or turn of the event, the rest the first file's bytes; the second file's are
// those bytes backwards.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scan/run/scanner.h"
#include "tests/support/reading_ways.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quarnel::Scanner;
    using quarnel::testing::ReadingCase;
    if (size < 3) return 0;
    ReadingCase c;
    c.maxRead = (data[0] & 0x80) != 0 ? (data[0] & 0x7f) + 1u : SIZE_MAX;
    c.event = static_cast<ReadingCase::Event>(data[1] % 6);
    c.at = data[2];
    c.first.assign(reinterpret_cast<const char*>(data) + 3, size - 3);
    c.second.assign(c.first.rbegin(), c.first.rend());

    const auto ahead = quarnel::testing::runReading(Scanner::Reading::AheadOnThread, c);
    const auto itself = quarnel::testing::runReading(Scanner::Reading::OnRunThread, c);
    if (ahead.calls != itself.calls || ahead.results != itself.results) {
        std::size_t at = 0;
        while (at < ahead.calls.size() && at < itself.calls.size() &&
               ahead.calls[at] == itself.calls[at]) {
            ++at;
        }
        std::fprintf(stderr, "MISMATCH at call %zu: reader thread [%s], run's thread [%s]\n", at,
                     at < ahead.calls.size() ? ahead.calls[at].c_str() : "(none)",
                     at < itself.calls.size() ? itself.calls[at].c_str() : "(none)");
        std::abort();
    }
    return 0;
}
