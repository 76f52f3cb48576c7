#pragma once

// The hook calls of a per-line scan, kept as small records so that two scans' calls can be
// compared on every line: the same events as RecordingHooks (consecutive yields folded into
// one), without building a string for each. The plain reference yields once per character,
// and a string per yield cost the fuzz targets more than the scans they compare.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/recognise/scan_hooks.h"

class HookLog : public quarnel::ScanHooks {
public:
    enum class Kind : std::uint8_t { kChkStop, kPump, kCandDone };
    struct Event {
        Kind kind;
        std::uint64_t value;  // yields of a pump, the count of candDone
        bool operator==(const Event&) const = default;
    };

    std::vector<Event> events;
    // The k-th chkStop answers stopAnswers[k], false once the script runs out.
    std::vector<bool> stopAnswers;

    bool chkStop() override {
        const bool answer = stopCalls_ < stopAnswers.size() && stopAnswers[stopCalls_];
        ++stopCalls_;
        events.push_back({Kind::kChkStop, 0});
        return answer;
    }
    void pumpEvents(std::uint64_t yields) override {
        if (yields == 0) return;
        if (!events.empty() && events.back().kind == Kind::kPump) {
            events.back().value += yields;
        } else {
            events.push_back({Kind::kPump, yields});
        }
    }
    void candDone(std::int64_t mailCtr) override {
        events.push_back({Kind::kCandDone, static_cast<std::uint64_t>(mailCtr)});
    }

    // The events as the tests' recorder writes them, for a report.
    std::string text() const {
        std::string joined;
        for (const Event& e : events) {
            switch (e.kind) {
                case Kind::kChkStop:
                    joined += "chkStop; ";
                    break;
                case Kind::kPump:
                    joined += "pump x" + std::to_string(e.value) + "; ";
                    break;
                case Kind::kCandDone:
                    joined +=
                        "candDone " + std::to_string(static_cast<std::int64_t>(e.value)) + "; ";
                    break;
            }
        }
        return joined;
    }

private:
    std::size_t stopCalls_ = 0;
};
