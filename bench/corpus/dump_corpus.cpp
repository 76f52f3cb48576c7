#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/distinct_addresses.h"
#include "bench/corpus/dump_writer.h"

namespace quarnel::bench {
namespace {

const std::vector<std::string_view> kCities = {
    "Berlin",    "Hamburg", "Munich",     "Cologne",  "London",  "Manchester", "Paris",
    "Lyon",      "Madrid",  "Barcelona",  "Rome",     "Milan",   "Amsterdam",  "Vienna",
    "Zurich",    "Prague",  "Warsaw",     "Krakow",   "Oslo",    "Stockholm",  "Helsinki",
    "Dublin",    "Lisbon",  "Brussels",   "New York", "Boston",  "Chicago",    "Seattle",
    "Austin",    "Denver",  "Toronto",    "Montreal", "Sydney",  "Melbourne",  "Tokyo",
    "Singapore", "Mumbai",  "Sao Paulo",  "Mexico",   "Athens",  "Budapest",   "Bucharest",
    "Leipzig",   "Dresden", "Copenhagen", "Riga",     "Tallinn", "Vilnius",    "",
};

// Repeats come from the last addresses written (a thread, a list export met twice) or from
// anywhere before.
constexpr std::size_t kRecentWindow = 2000;
constexpr double kRecentRepeatShare = 0.5;

// Writes the dump as blocks, each one file of a different export pasted together: CSV
// exports with a header row, runs of To:/Cc: header lines, and bare lists.
class DumpWriter {
public:
    DumpWriter(const CorpusRequest& request, RandomSource& random, CorpusOutput& out,
               const DumpParts& parts)
        : request_(request),
          random_(random),
          out_(out),
          addresses_(parts.addresses),
          displayName_(parts.displayName),
          asides_(parts.asides) {}

    bool done() const {
        return ownBytes() >= request_.targetBytes &&
               addresses_.size() >= request_.distinctAddresses;
    }

    void writeBlock() {
        const double shape = random_.unit();
        // Shares of the addresses: about 40 % in CSV rows, 45 % in header lines, 15 % bare.
        if (shape < 0.375) {
            writeCsvBlock(random_.between(20, 800));
        } else if (shape < 0.83) {
            writeHeaderBlock(random_.between(10, 500));
        } else {
            writeBareBlock(random_.between(20, 600));
        }
    }

    CorpusContent content() const {
        CorpusContent content = asideContent_;
        content.addressOccurrences += occurrences_;
        content.distinctAddresses += addresses_.size();
        content.distinctAddressChars += addresses_.totalLength();
        return content;
    }

private:
    // New addresses come in step with the bytes written, so the distinct count grows
    // through the whole file; picks ahead of that schedule repeat an address already
    // written. Past the target size every pick is new until all have appeared.
    std::string pick() {
        ++occurrences_;
        const double progress = std::min(
            1.0, static_cast<double>(ownBytes()) / static_cast<double>(request_.targetBytes));
        const auto due =
            static_cast<std::size_t>(progress * static_cast<double>(request_.distinctAddresses)) +
            request_.distinctAddresses / 200 + 16;
        const std::size_t introduced = addresses_.size();
        if (introduced < request_.distinctAddresses && introduced < due) {
            return std::string(addresses_.makeNew(random_));
        }
        if (introduced <= kRecentWindow || random_.chance(kRecentRepeatShare)) {
            const std::size_t window = std::min(introduced, kRecentWindow);
            return std::string(addresses_[introduced - 1 - random_.below(window)]);
        }
        return std::string(addresses_[random_.below(introduced)]);
    }

    // The bytes of the dump's own lines: the schedule of new addresses and the end of the
    // dump follow these alone, so asides leave every other byte where it was.
    std::uint64_t ownBytes() const { return out_.bytes() - asideBytes_; }

    void line(std::string_view text) { out_.writeLine(text); }

    void addressLine(std::string_view text) {
        line(text);
        if (asides_ == nullptr) return;
        const std::uint64_t before = out_.bytes();
        asides_->afterAddressLine(out_, asideContent_);
        asideBytes_ += out_.bytes() - before;
    }

    // id,name,email,city; a few names are quoted "Last, First" and a few rows have no email.
    void writeCsvBlock(std::int64_t rows) {
        line(random_.chance(0.5) ? "id,name,email,city" : "\"id\",\"name\",\"email\",\"city\"");
        std::string row;
        for (; rows > 0 && !done(); --rows) {
            row = std::to_string(++csvId_) + ",";
            const bool noEmail = random_.chance(0.03);
            const std::string address = noEmail ? std::string() : pick();
            const std::string name = displayName_(address, random_);
            if (random_.chance(0.1)) {
                const auto space = name.find(' ');
                row += '"';
                row += std::string_view(name).substr(space + 1);
                row += ", ";
                row += std::string_view(name).substr(0, space);
                row += '"';
            } else {
                row += name;
            }
            row += ',';
            row += address;
            row += ',';
            row += random_.pick(kCities);
            if (noEmail) {
                line(row);
            } else {
                addressLine(row);
            }
        }
    }

    // To:, Cc: and Bcc: lines with one to four recipients, most with a quoted display name.
    void writeHeaderBlock(std::int64_t lines) {
        std::string text;
        for (; lines > 0 && !done(); --lines) {
            const double field = random_.unit();
            text = field < 0.6 ? "To: " : field < 0.9 ? "Cc: " : "Bcc: ";
            const std::int64_t recipients = random_.chance(0.75) ? 1 : random_.between(2, 4);
            for (std::int64_t i = 0; i < recipients; ++i) {
                if (i > 0) text += ", ";
                const std::string address = pick();
                const double form = random_.unit();
                if (form < 0.75) {
                    text += '"';
                    text += displayName_(address, random_);
                    text += "\" ";
                }
                if (form < 0.85) text += '<';
                text += address;
                if (form < 0.85) text += '>';
            }
            addressLine(text);
        }
    }

    // One address a line; now and then several on one line, split by "; ".
    void writeBareBlock(std::int64_t lines) {
        std::string text;
        for (; lines > 0 && !done(); --lines) {
            text = pick();
            if (random_.chance(0.04)) {
                for (auto more = random_.between(1, 3); more > 0; --more) {
                    text += "; ";
                    text += pick();
                }
            }
            addressLine(text);
        }
    }

    const CorpusRequest& request_;
    RandomSource& random_;
    CorpusOutput& out_;
    DistinctAddresses& addresses_;
    const std::function<std::string(const std::string&, RandomSource&)>& displayName_;
    DumpAsides* asides_;
    CorpusContent asideContent_;
    std::uint64_t asideBytes_ = 0;
    std::uint64_t occurrences_ = 0;
    std::uint64_t csvId_ = 0;
};

}  // namespace

CorpusContent writeDump(const CorpusRequest& request, RandomSource& random, CorpusOutput& out,
                        const DumpParts& parts) {
    DumpWriter writer(request, random, out, parts);
    while (!writer.done()) writer.writeBlock();
    return writer.content();
}

CorpusContent writeDumpCorpus(const CorpusRequest& request, RandomSource& random,
                              CorpusOutput& out) {
    DistinctAddresses addresses(random, request.distinctAddresses);
    return writeDump(request, random, out, {addresses, displayNameFor});
}

}  // namespace quarnel::bench
