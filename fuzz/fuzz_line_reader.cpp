// The line reader over arbitrary bytes against a plain split: LF, CR LF and a lone CR end a
// line, a last line without a terminator counts, an empty input has no line. Three readers go
// over the same bytes: one reads every line, one skips every line (the counting pass), and one
// mixes the two, since skipping hands out lines it has counted ahead and a read after skips
// must pick up exactly where they end.
//
// Input: byte 0 the block size (bits 0-5: 1 to 64; bit 7: the default, large block), byte 1
// the most the source hands out per read (bit 7 set: bits 0-6 plus one; clear: all that is
// asked), byte 2 the pattern of skips (1) and reads (0) of the mixed reader, the rest the bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "line_reader.h"

namespace {

// Bytes from memory, in pieces of at most maxRead bytes: a source may hand out fewer bytes than
// asked before its end.
class MemorySource final : public quarnel::ByteSource {
public:
    MemorySource(std::string_view bytes, std::size_t maxRead) : bytes_(bytes), maxRead_(maxRead) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, maxRead_, bytes_.size()});
        std::copy_n(bytes_.data(), n, buffer);
        bytes_.remove_prefix(n);
        return n;
    }

private:
    std::string_view bytes_;
    std::size_t maxRead_;
};

std::vector<std::string> referenceLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // bytes read since the last terminator, even if none are in line
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

[[noreturn]] void fail(const char* what, std::size_t lineIndex, std::string_view got,
                       std::string_view expected) {
    std::fprintf(stderr, "MISMATCH in %s at line %zu\n  got:      [%.*s]\n  expected: [%.*s]\n",
                 what, lineIndex + 1, static_cast<int>(got.size()), got.data(),
                 static_cast<int>(expected.size()), expected.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t blockSize =
        (data[0] & 0x80) != 0 ? quarnel::LineReader::kDefaultBlockSize : (data[0] & 0x3F) + 1u;
    const std::size_t maxRead = (data[1] & 0x80) != 0 ? (data[1] & 0x7F) + 1u : SIZE_MAX;
    const std::uint8_t skipPattern = data[2];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::vector<std::string> expected = referenceLines(bytes);

    auto makeReader = [&] {
        return quarnel::LineReader(std::make_unique<MemorySource>(bytes, maxRead), blockSize);
    };

    quarnel::LineReader reader = makeReader();
    std::size_t n = 0;
    for (; !reader.atEnd(); ++n) {
        if (n == expected.size()) fail("reading: a line too many", n, reader.readLine(), "");
        const std::string_view line = reader.readLine();
        if (line != expected[n]) fail("reading", n, line, expected[n]);
    }
    if (n != expected.size()) fail("reading: lines missing", n, "", expected[n]);

    quarnel::LineReader counter = makeReader();
    n = 0;
    for (; !counter.atEnd(); ++n) {
        if (n == expected.size()) fail("skipping: a line too many", n, "", "");
        counter.skipLine();
    }
    if (n != expected.size()) fail("skipping: lines missing", n, "", expected[n]);

    quarnel::LineReader mixed = makeReader();
    n = 0;
    for (; !mixed.atEnd(); ++n) {
        if (n == expected.size()) fail("mixing: a line too many", n, "", "");
        if ((skipPattern >> (n % 8)) & 1) {
            mixed.skipLine();
        } else {
            const std::string_view line = mixed.readLine();
            if (line != expected[n]) fail("mixing", n, line, expected[n]);
        }
    }
    if (n != expected.size()) fail("mixing: lines missing", n, "", expected[n]);
    return 0;
}
