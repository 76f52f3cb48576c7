#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/recognise/scan_hooks.h"

// Records the hook calls of a per-line scan as readable events, consecutive yields folded into
// one "pump xN" event. chkStop answers from a script: the k-th call answers stopAnswers[k],
// false once the script runs out.
class RecordingHooks : public quarnel::ScanHooks {
public:
    std::vector<std::string> events;
    std::vector<bool> stopAnswers;

    bool chkStop() override {
        const bool answer = stopCalls_ < stopAnswers.size() && stopAnswers[stopCalls_];
        ++stopCalls_;
        events.push_back("chkStop");
        return answer;
    }
    void pumpEvents(std::uint64_t yields) override { addPumps(yields); }
    void candDone(std::int64_t mailCtr) override {
        events.push_back("candDone " + std::to_string(mailCtr));
    }

    void addPumps(std::uint64_t times) {
        if (times == 0) return;
        if (!events.empty() && events.back().rfind("pump x", 0) == 0) {
            times += std::stoull(events.back().substr(6));
            events.pop_back();
        }
        events.push_back("pump x" + std::to_string(times));
    }

private:
    std::size_t stopCalls_ = 0;
};
