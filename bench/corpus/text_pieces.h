#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bench/corpus/random_source.h"

namespace quarnel::bench {

// Running text: appends words, spaces between them, until the text ends within a few bytes
// of targetLength. A few words carry UTF-8 letters or signs, which are non-address
// characters.
void appendWords(std::string& text, RandomSource& random, std::size_t targetLength);

// One word of running text.
std::string_view word(RandomSource& random);

// One line of web-page markup of about targetLength bytes without any "@": paragraphs,
// links, tables, scripts, style rules, indented as pages are.
std::string markupLine(RandomSource& random, std::size_t targetLength);

// A date as mail headers write it: "Mon, 3 Jan 2011 10:22:11 +0100"; the mbox separator
// form is "Mon Jan  3 10:22:11 2011".
std::string headerDate(RandomSource& random);
std::string mboxDate(RandomSource& random);

}  // namespace quarnel::bench
