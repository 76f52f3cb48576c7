#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/run/surface.h"

namespace quarnel::testing {

// A surface for the engine alone: it keeps the source text, the state word, the status, the
// texts of the message boxes and the size and a hash of the results, and drops everything else
// a run writes, the per-line counters included, so it costs a run next to nothing. A copy of
// the results is kept only when asked for: for a large run it would double their memory.
class QuietSurface final : public Surface {
public:
    enum class Results { Digest, Copy };

    explicit QuietSurface(Results kept = Results::Digest) : keepCopy_(kept == Results::Copy) {}

    std::string source;
    std::string state = "stop";
    std::optional<std::string> status;  // none until a run writes one
    std::vector<std::string> messages;  // every box shown, in order
    std::string results;                // with Results::Copy only
    std::size_t resultsBytes = 0;
    std::uint64_t resultsFnv = 0;  // FNV-1a of the results, to compare runs

    std::string sourceText() const override { return source; }
    bool commaSelected() const override { return true; }
    std::string runState() const override { return state; }
    void setRunState(std::string_view word) override { state = word; }
    void setStatus(std::string_view text) override { status = text; }
    void setResults(std::string_view text) override;
    void showMessage(std::string_view text, std::string_view, BoxIcon) override {
        messages.emplace_back(text);
    }

    void setCaption(std::string_view) override {}
    void setTitle(std::string_view) override {}
    void setTitleCount(std::int64_t) override {}
    void setProgressShown(bool) override {}
    void setProgressMaximum(std::int64_t) override {}
    void setProgressValue(std::int64_t) override {}
    void setLineCounter(std::int64_t) override {}
    void setLineCounters(std::int64_t, std::int64_t) override {}

    // The scan's yields: there is no event loop to serve.
    void pumpEvents(std::uint64_t, std::uint64_t) override {}

private:
    bool keepCopy_;
};

}  // namespace quarnel::testing
