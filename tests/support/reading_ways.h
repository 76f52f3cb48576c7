#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scan/read/scan_failure.h"
#include "scan/run/file_slots.h"
#include "scan/run/scan_threads.h"
#include "scan/run/scanner.h"
#include "tests/support/file_slots_under_test.h"
#include "tests/support/memory_source.h"
#include "tests/support/recording_surface.h"

namespace quarnel::testing {

// A run over two files given as bytes, to set the two ways of reading them side by side: what
// happens during the run, and where.
struct ReadingCase {
    enum class Event {
        None,
        StopAtYield,
        StopAtOffer,
        RestartAtYield,
        RestartAtOffer,
        ReadFailure
    };

    std::string first;
    std::string second;
    std::size_t maxRead = SIZE_MAX;  // the most each read of a file hands out
    Event event = Event::None;
    // The yield or offer of the stop or of the restart (two clicks, the second file's name in
    // the field); with ReadFailure, the scan of the first file fails once all of it is read.
    std::uint64_t at = 0;
};

struct ReadingOutcome {
    std::vector<std::string> calls;  // every call on the surface, in order
    std::string results;
};

// The run "first,second" of the case, its files read the given way.
inline ReadingOutcome runReading(ScanThreads threads, const ReadingCase& c) {
    using Event = ReadingCase::Event;
    RecordingSurface surface;
    SettableFileSlots slots;
    Scanner scanner(surface, slots, threads);
    int opens = 0;
    slots.setOpener([&](const std::string& path) {
        std::function<void()> atEnd;
        if (++opens == 2 && c.event == Event::ReadFailure) {
            atEnd = [] { throw ScanFailure(Failure::DeviceIoError); };
        }
        return std::make_unique<MemorySource>(path == "first" ? c.first : c.second, c.maxRead,
                                              atEnd);
    });
    const auto stop = [&] { scanner.startStop(); };
    const auto restart = [&] {
        surface.source = "second";
        scanner.startStop();
        scanner.startStop();
    };
    switch (c.event) {
        case Event::StopAtYield:
            surface.onPump(c.at, stop);
            break;
        case Event::StopAtOffer:
            surface.onOffer(c.at, stop);
            break;
        case Event::RestartAtYield:
            surface.onPump(c.at, restart);
            break;
        case Event::RestartAtOffer:
            surface.onOffer(c.at, restart);
            break;
        case Event::None:
        case Event::ReadFailure:
            break;
    }
    surface.source = "first,second";
    scanner.startStop();
    return {surface.calls, std::string(scanner.foundMails().text())};
}

}  // namespace quarnel::testing
