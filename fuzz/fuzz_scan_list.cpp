// The scan list built from a source text against a literal, 1-based transcription of the rule:
// a text without a comma is one path trimmed of spaces, otherwise every comma ends one path and
// begins the next, nothing trimmed. The list is first built from another text, so an entry
// left over from an earlier build shows as a difference.
//
// Input: the source text, whole; the list built before it comes from its second half.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scan/read/scan_failure.h"
#include "scan/run/scan_list.h"

namespace {

std::string trimSpaces(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// c is the 1-based position of the comma last taken, b the one before it; entry n is the
// c - b - 1 characters from position b + 1.
std::vector<std::string> referenceList(const std::string& fileList) {
    if (fileList.find(',') == std::string::npos) return {trimSpaces(fileList)};
    std::vector<std::string> names;
    std::size_t c = 0;
    for (;;) {
        const std::size_t found = fileList.find(',', c);  // searching from position c + 1
        if (found == std::string::npos) break;
        const std::size_t b = c;
        c = found + 1;
        names.push_back(fileList.substr(b, c - b - 1));
    }
    names.push_back(fileList.substr(c));
    return names;
}

[[noreturn]] void fail(const char* what, std::string_view fileList, std::size_t i) {
    std::fprintf(stderr, "MISMATCH in %s at entry %zu of [%.*s]\n", what, i,
                 static_cast<int>(fileList.size()), fileList.data());
    std::abort();
}

bool entryThrowsOutOfRange(const quarnel::ScanList& list, std::size_t i) {
    try {
        list.entry(i);
    } catch (const quarnel::ScanFailure& e) {
        return e.failure() == quarnel::Failure::SubscriptOutOfRange;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fileList(reinterpret_cast<const char*>(data), size);

    quarnel::ScanList list;
    quarnel::addFileNamesToArray(std::string_view(fileList).substr(size / 2), list);
    quarnel::addFileNamesToArray(fileList, list);

    const std::vector<std::string> expected = referenceList(fileList);
    if (list.size() != expected.size()) fail("number of entries", fileList, list.size());
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        if (list.entry(i) != expected[i - 1]) fail("entry", fileList, i);
    }
    if (!entryThrowsOutOfRange(list, 0)) fail("entry 0", fileList, 0);
    if (!entryThrowsOutOfRange(list, expected.size() + 1)) {
        fail("entry past the end", fileList, expected.size() + 1);
    }
    return 0;
}
