// The domain and local-part tries against a plain search of their text, over a tiny alphabet
// so that paths share long stretches, domains begin one another and pooled tries are made.
//
// Input: lines ('\n'). Each line's bytes become characters of "ab.-x@ab" by their low three
// bits; the first byte's top bit says whether the line is an address to add or a piece to
// ask about. An address is asked about first and added only when it is new, as a scan does;
// a line that is not one "@" between two non-empty sides is passed over. An empty line moves
// the addresses into a new text, each behind one to three separators, and renames them in the
// tries by their new places, as a repeat shard does when its copy goes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scan/index/address_tries.h"

namespace {

bool askAndCompare(quarnel::AddressTries& tries, const std::string& text, std::string_view left,
                   std::string_view right) {
    const bool plain = text.find(std::string(left) + "@" + std::string(right)) != std::string::npos;
    const bool answer = tries.contains(quarnel::AddressText(text), left, right);
    if (answer != plain) {
        std::fprintf(stderr, "MISMATCH: [%.*s@%.*s] in [%s]: plain %d\n",
                     static_cast<int>(left.size()), left.data(), static_cast<int>(right.size()),
                     right.data(), text.c_str(), plain);
        std::abort();
    }
    return answer;
}

// The addresses of text moved into a new one, the i-th behind 1 + i % 3 separators, and
// renamed in the tries by the place of their "@" there: the names keep their order.
void moveAndRename(quarnel::AddressTries& tries, std::string& text,
                   std::vector<std::uint32_t>& ats) {
    std::string moved;
    std::vector<std::uint32_t> movedAts;
    for (std::size_t i = 0; i < ats.size(); ++i) {
        const std::size_t comma = text.rfind(',', ats[i]);
        const std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
        const std::size_t end = std::min(text.find(',', ats[i]), text.size());
        moved.append(1 + i % 3, ',');
        movedAts.push_back(static_cast<std::uint32_t>(moved.size() + ats[i] - begin));
        moved.append(text, begin, end - begin);
    }
    tries.rename([&](std::uint32_t name) {
        const auto i = std::lower_bound(ats.begin(), ats.end(), name) - ats.begin();
        if (i == static_cast<std::ptrdiff_t>(ats.size()) || ats[i] != name) {
            std::fprintf(stderr, "RENAME: %u names no address added\n", name);
            std::abort();
        }
        return movedAts[i];
    });
    text = std::move(moved);
    ats = std::move(movedAts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    quarnel::AddressTries tries;
    std::string text;
    std::vector<std::uint32_t> ats;  // each added address's "@" in text
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        if (end == pos) {
            moveAndRename(tries, text, ats);
            pos = end + 1;
            continue;
        }
        std::string line;
        for (std::size_t i = pos; i < end; ++i) line += "ab.-x@ab"[data[i] & 7];
        const bool isAddress = end > pos && (data[pos] & 0x80) != 0;
        pos = end + 1;
        const std::size_t at = line.find('@');
        if (at == std::string::npos || at == 0 || at + 1 == line.size() ||
            line.find('@', at + 1) != std::string::npos) {
            continue;
        }
        const std::string_view left = std::string_view(line).substr(0, at);
        const std::string_view right = std::string_view(line).substr(at + 1);
        if (askAndCompare(tries, text, left, right) || !isAddress) continue;
        if (!text.empty()) text += ',';
        text += line;
        ats.push_back(static_cast<std::uint32_t>(text.size() - line.size() + at));
        tries.add(quarnel::AddressText(text), ats.back());
    }
    return 0;
}
