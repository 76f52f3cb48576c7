#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "scan/run/surface.h"

// A fake window for scan runs. Every call is recorded in order as a readable string, e.g.
// setTitle("Scanning...  1 mail(s) found"); quotes keep leading and trailing blanks visible.
// Reads answer from the public fields, and writes update them, so a test can look at either
// the sequence or the final state.
//
// The scan's yields come through pumpEvents: a call with yields > 0 makes that many of the
// per-line scan's yields at once, recorded as pumpEvents(yields); a call with none is a turn
// offered between lines or while a file is read, recorded as pumpEvents(0) and counted as an
// offer. Actions can be scripted to run inside them: onPump(n, ...) runs inside the call that
// makes the n-th yield (every action falling in a call's range runs there, in order),
// onOffer(n, ...) inside the n-th offer.
class RecordingSurface : public quarnel::Surface {
public:
    // Window state.
    std::string source;
    bool comma = true;
    std::string state = "stop";
    std::string caption = "Start Scan";
    std::string title = "Quarnel's Email Extractor";
    std::string status;
    bool progressShown = false;
    std::int64_t progressMaximum = 0;
    std::int64_t progressValue = 0;
    std::string results;

    mutable std::vector<std::string> calls;
    std::uint64_t pumps = 0;
    std::uint64_t offers = 0;

    void onPump(std::uint64_t n, std::function<void()> action) {
        pumpActions_.emplace(n, std::move(action));
    }
    void onOffer(std::uint64_t n, std::function<void()> action) {
        offerActions_.emplace(n, std::move(action));
    }

    std::string sourceText() const override {
        calls.push_back("sourceText");
        return source;
    }
    bool commaSelected() const override {
        calls.push_back("commaSelected");
        return comma;
    }
    std::string runState() const override {
        calls.push_back("runState");
        return state;
    }

    void setRunState(std::string_view word) override { record("setRunState", word, state); }
    void setCaption(std::string_view text) override { record("setCaption", text, caption); }
    void setTitle(std::string_view text) override { record("setTitle", text, title); }
    void setStatus(std::string_view text) override { record("setStatus", text, status); }
    void setProgressShown(bool shown) override {
        calls.push_back(std::string("setProgressShown(") + (shown ? "true" : "false") + ")");
        progressShown = shown;
    }
    void setProgressMaximum(std::int64_t maximum) override {
        calls.push_back("setProgressMaximum(" + std::to_string(maximum) + ")");
        progressMaximum = maximum;
    }
    void setProgressValue(std::int64_t value) override {
        calls.push_back("setProgressValue(" + std::to_string(value) + ")");
        progressValue = value;
    }
    void setResults(std::string_view text) override { record("setResults", text, results); }
    void showMessage(std::string_view text, std::string_view boxTitle,
                     quarnel::BoxIcon icon) override {
        calls.push_back(messageCall(text, boxTitle, icon));
    }

    void pumpEvents(std::uint64_t yields, std::uint64_t) override {
        if (yields == 0) {
            calls.push_back("pumpEvents(0)");
            ++offers;
            runDue(offerActions_, offers, offers);
            return;
        }
        calls.push_back("pumpEvents(" + std::to_string(yields) + ")");
        const std::uint64_t first = pumps + 1;
        pumps += yields;
        runDue(pumpActions_, first, pumps);
    }

    static std::string messageCall(std::string_view text, std::string_view boxTitle,
                                   quarnel::BoxIcon icon) {
        const char* iconName = icon == quarnel::BoxIcon::Critical      ? "Critical"
                               : icon == quarnel::BoxIcon::Information ? "Information"
                                                                       : "None";
        return "showMessage(" + quoted(text) + ", " + quoted(boxTitle) + ", " + iconName + ")";
    }

    // The calls that change the window or show a box, without reads and yields.
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (call.rfind("set", 0) == 0 || call.rfind("showMessage", 0) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    // The arguments of every call of one kind, e.g. argsOf("setTitle").
    std::vector<std::string> argsOf(std::string_view name) const {
        const std::string prefix = std::string(name) + "(";
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) != 0) continue;
            std::string arg = call.substr(prefix.size(), call.size() - prefix.size() - 1);
            if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') {
                arg = arg.substr(1, arg.size() - 2);
            }
            out.push_back(arg);
        }
        return out;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (call.rfind("showMessage", 0) == 0) out.push_back(call);
        }
        return out;
    }

private:
    using Actions = std::multimap<std::uint64_t, std::function<void()>>;

    static std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

    // Records a call that writes a text, and keeps the text as the window state it writes.
    void record(std::string_view name, std::string_view text, std::string& kept) {
        calls.push_back(std::string(name) + "(" + quoted(text) + ")");
        kept = text;
    }

    // Taken out before running: an action may start a nested run that yields again.
    static void runDue(Actions& actions, std::uint64_t first, std::uint64_t last) {
        std::vector<std::function<void()>> due;
        for (auto it = actions.lower_bound(first); it != actions.end() && it->first <= last;) {
            due.push_back(std::move(it->second));
            it = actions.erase(it);
        }
        for (auto& action : due) action();
    }

    Actions pumpActions_;
    Actions offerActions_;
};
