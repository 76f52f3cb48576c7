#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "scan/surface.h"

namespace quarnel::bench {

// A surface for the engine alone: it keeps the state word and the status, the size and a hash
// of the results (not a copy, which would double their memory), and drops everything else a
// run writes; failures are printed.
class QuietSurface final : public Surface {
public:
    std::string source;
    std::string state = "stop";
    std::string status;
    std::size_t resultsBytes = 0;
    std::uint64_t resultsFnv = 0;

    std::string sourceText() const override { return source; }
    bool commaSelected() const override { return true; }
    std::string runState() const override { return state; }
    void setRunState(std::string_view word) override { state = word; }
    void setCaption(std::string_view) override {}
    void setTitle(std::string_view) override {}
    void setStatus(std::string_view text) override { status = text; }
    void setProgressShown(bool) override {}
    void setProgressMaximum(std::int64_t) override {}
    void setProgressValue(std::int64_t) override {}
    void setTitleCount(std::int64_t) override {}
    void setLineCounter(std::int64_t) override {}
    void setLineCounters(std::int64_t, std::int64_t) override {}
    void setResults(std::string_view text) override {
        resultsBytes = text.size();
        resultsFnv = 0xCBF29CE484222325ULL;  // FNV-1a
        for (const char c : text) {
            resultsFnv ^= static_cast<unsigned char>(c);
            resultsFnv *= 0x100000001B3ULL;
        }
    }
    void showMessage(std::string_view text, std::string_view, BoxIcon) override {
        std::fprintf(stderr, "message box: %.*s\n", static_cast<int>(text.size()), text.data());
    }
    void pumpEvents(std::uint64_t, std::uint64_t) override {}
};

}  // namespace quarnel::bench
