/*
 * Writes a dump of web pages with addresses scattered through their markup. writeWebCorpus builds
 * the pool of distinct addresses, then writes pages of a head, body lines and a foot, where each
 * body line is an address line, another line with "@" or plain markup. The picker supplies
 * addresses according to the bytes written so far, and the loop goes on past the target size until
 * it reports all of them introduced. Address lines add to the occurrence count through a
 * reference.
 */
#include <string>

#include "bench/corpus/address_picker.h"
#include "bench/corpus/address_pool.h"
#include "bench/corpus/corpus_kinds.h"
#include "bench/corpus/text_pieces.h"

namespace quarnel::bench {
namespace {

// pageHead, pageFoot and otherAtLine subtract up to 8 from a drawn length without a check, so the
// shortest line must stay above that or the unsigned result wraps.
constexpr std::size_t kShortestLine = 60;
constexpr std::size_t kLongestLine = 200;
constexpr double kAddressLineShare = 1.0 / 20;
constexpr double kOtherAtLineShare = 1.0 / 150;
constexpr double kCrLfPageShare = 0.12;

std::size_t lineLength(RandomSource& random) {
    return static_cast<std::size_t>(random.between(kShortestLine, kLongestLine));
}

// Address lines as pages write them; each keeps the address between non-address characters,
// except the sentence that ends in a full stop, which the recognition rightly rejects.
std::string addressLine(RandomSource& random, AddressPicker& picker, std::uint64_t written,
                        std::size_t targetLength, std::uint64_t& occurrences) {
    // Counts each address as it is taken, so a form that prints one address twice must add the
    // second occurrence itself.
    auto next = [&]() -> const std::string& {
        ++occurrences;
        return picker.next(random, written);
    };
    std::string line(random.below(4) * 2, ' ');
    std::string tail;
    const auto kind = random.below(100);
    const std::string& address = next();
    if (kind < 25) {
        // The address stands in both the href and the link text; next() has counted it once.
        ++occurrences;
        line += "<li><a href=\"mailto:" + address + "\">" + address + "</a>";
        tail = "</li>";
    } else if (kind < 40) {
        line += "<a href=\"mailto:" + address + "\" class=\"email\">" +
                displayNameFor(address, random) + "</a> ";
    } else if (kind < 55) {
        line += "<p>Contact: " + address + "<br>";
        tail = "</p>";
    } else if (kind < 67) {
        line += "<tr><td>" + displayNameFor(address, random) + "</td><td>" + address + "</td><td>";
        tail = "</td></tr>";
    } else if (kind < 77) {
        line += "{\"name\": \"" + displayNameFor(address, random) + "\", \"email\": \"" + address +
                "\", \"note\": \"";
        tail = "\"},";
    } else if (kind < 85) {
        line += "<a href=\"mailto:" + address + "?subject=Order%20" +
                std::to_string(random.between(100, 99999)) + "\">";
        tail = "</a>";
    } else if (kind < 97) {
        const std::string& second = next();
        line += "<p>Sales: " + address + "; Support: " + second + " ";
        tail = "</p>";
    } else {
        line += "<p>";
        // The address sits in the tail so that the filler comes before it and the full stop
        // directly after it.
        tail = " please write to " + address + ".</p>";
    }
    const std::size_t target = targetLength > tail.size() ? targetLength - tail.size() : 0;
    appendWords(line, random, target);
    line += tail;
    return line;
}

// "@" in style rules and handles: candidates that are no address.
std::string otherAtLine(RandomSource& random, std::size_t targetLength) {
    std::string line;
    switch (random.below(4)) {
        case 0:
            line = "@media (max-width: " + std::to_string(random.between(320, 1200)) +
                   "px) { .nav { display: none; } } /* ";
            break;
        case 1:
            line = "@import url(\"/css/" + std::string(word(random)) + ".css\"); /* ";
            break;
        case 2:
            line = "<p>Follow us @" + std::string(word(random)) + "_news for ";
            break;
        default:
            line = "@font-face { font-family: \"" + std::string(word(random)) +
                   "\"; src: url(/fonts/a.woff2); } /* ";
            break;
    }
    appendWords(line, random, targetLength - 3);
    // Only the handle form starts with '<'; the three style rules have opened a comment that must
    // be closed.
    line += line.front() == '<' ? "</p>" : " */";
    return line;
}

std::string pageHead(RandomSource& random) {
    std::string line = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
    // The 8 bytes are those of "</title>". The opening tags take 66, so a drawn length of 60
    // leaves the title empty and still gives a line of 74.
    appendWords(line, random, lineLength(random) - 8);
    return line + "</title>";
}

std::string pageFoot(RandomSource& random) {
    std::string line = "</div></body></html><!-- ";
    appendWords(line, random, lineLength(random) - 4);
    return line + " -->";
}

}  // namespace

CorpusContent writeWebCorpus(const CorpusRequest& request, RandomSource& random,
                             CorpusOutput& out) {
    const AddressPool pool(request.distinctAddresses, random);
    AddressPicker picker(pool, request.targetBytes);
    // The pool's size and total length can be set before writing because the loop below does not
    // end until every address is introduced; only the occurrences grow.
    CorpusContent content{0, pool.size(), pool.totalLength()};

    while (out.bytes() < request.targetBytes || !picker.allIntroduced()) {
        // Drawn once per page, so head, body and foot share one kind of line ending.
        const bool crlf = random.chance(kCrLfPageShare);
        out.writeLine(pageHead(random), crlf);
        const auto pageLines = random.between(50, 3000);
        for (std::int64_t i = 0; i < pageLines; ++i) {
            // Once the target is reached, only address lines follow, which brings in the remaining
            // addresses with little extra output. The break then cuts the page short, but its foot
            // is still written.
            const bool flushing = out.bytes() >= request.targetBytes;
            if (flushing && picker.allIntroduced()) break;
            const double kind = random.unit();
            // With an empty pool, draws below 0.05 fall through to the next branch, so other "@"
            // lines rise from 1 in 150 to about 1 in 18.
            if (flushing || (pool.size() > 0 && kind < kAddressLineShare)) {
                out.writeLine(addressLine(random, picker, out.bytes(), lineLength(random),
                                          content.addressOccurrences),
                              crlf);
            } else if (kind < kAddressLineShare + kOtherAtLineShare) {
                out.writeLine(otherAtLine(random, lineLength(random)), crlf);
            } else {
                out.writeLine(markupLine(random, lineLength(random)), crlf);
            }
        }
        out.writeLine(pageFoot(random), crlf);
    }
    return content;
}

}  // namespace quarnel::bench
