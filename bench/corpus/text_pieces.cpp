/*
 * Makes filler text and dates from fixed word lists and draws on the caller's RandomSource.
 * markupLine opens an element, lets appendWords fill it with running words, and closes it with a
 * tail whose length was set aside beforehand. The lists are the only state kept here and they stay
 * constant, but adding a draw or changing a list's size shifts whatever is drawn from the same
 * source afterwards.
 */
#include "bench/corpus/text_pieces.h"

#include <vector>

namespace quarnel::bench {
namespace {

// No entry may hold "@", since markupLine takes its words from here and its lines must have none.
// Lengths are counted in bytes, so "café" is 5 long. The list is filled during static
// initialization, so static initializers in other files must not call word().
const std::vector<std::string_view> kWords = {
    "the",         "of",       "and",      "to",       "in",         "is",          "for",
    "that",        "with",     "on",       "as",       "are",        "this",        "by",
    "be",          "from",     "at",       "or",       "an",         "was",         "we",
    "will",        "can",      "all",      "your",     "more",       "has",         "new",
    "page",        "home",     "about",    "contact",  "service",    "product",     "price",
    "search",      "news",     "team",     "project",  "support",    "order",       "account",
    "information", "please",   "click",    "here",     "read",       "list",        "download",
    "business",    "company",  "market",   "online",   "report",     "update",      "version",
    "lorem",       "ipsum",    "dolor",    "sit",      "amet",       "consectetur", "adipiscing",
    "elit",        "sed",      "eiusmod",  "tempor",   "incididunt", "labore",      "dolore",
    "magna",       "aliqua",   "enim",     "minim",    "veniam",     "quis",        "nostrud",
    "meeting",     "tomorrow", "attached", "document", "thanks",     "regards",     "question",
    "problem",     "release",  "patch",    "build",    "kernel",     "driver",      "config",
    "2011",        "2019",     "24",       "100",      "3.5",        "v2",          "x86_64",
    "café",        "Zürich",   "naïve",    "©",        "–",          "€",           "straße",
};

// Entries need to be free of spaces and quotes, as markupLine puts two of them unescaped into a
// class attribute.
const std::vector<std::string_view> kClassWords = {
    "container", "row",  "col-md-4", "nav",   "header", "footer", "item",  "active",
    "btn",       "card", "media",    "title", "menu",   "link",   "thumb", "widget",
};

const std::vector<std::string_view> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const std::vector<std::string_view> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Needs n in 0 to 99: 7 gives "07", while 100 would make the first character ':'.
std::string twoDigits(std::int64_t n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::string clockTime(RandomSource& random) {
    return twoDigits(random.between(0, 23)) + ":" + twoDigits(random.between(0, 59)) + ":" +
           twoDigits(random.between(0, 59));
}

std::string slug(RandomSource& random) {
    std::string s(word(random));
    s += '-';
    s += word(random);
    for (char& c : s) {
        // Every byte of a UTF-8 letter becomes an 'x', and so does a dot: "3.5" and "café" give
        // "3x5-cafxx". Without the cast, those bytes would be negative where char is signed and
        // would pass unchanged.
        if (static_cast<unsigned char>(c) >= 0x80 || c == '.') c = 'x';
    }
    return s;
}

std::string indentation(RandomSource& random) {
    const auto depth = random.below(6);
    // Depth runs from 0 to 5, so the indent is at most 5 tabs or 10 spaces.
    return random.chance(0.3) ? std::string(depth, '\t') : std::string(depth * 2, ' ');
}

}  // namespace

std::string_view word(RandomSource& random) {
    return random.pick(kWords);
}

void appendWords(std::string& text, RandomSource& random, std::size_t targetLength) {
    while (text.size() < targetLength) {
        const std::string_view w = word(random);
        // A word that would overshoot ends the text only when fewer than 8 bytes are left;
        // otherwise it goes in anyway. At target 60, "information" is refused at size 53 but
        // accepted at size 52, which ends the text at 64.
        if (text.size() + 1 + w.size() > targetLength && text.size() + 8 > targetLength) break;
        // Words follow a tag or an opening quote directly, so an attribute value gets no leading
        // space.
        if (!text.empty() && text.back() != ' ' && text.back() != '>' && text.back() != '"') {
            text += ' ';
        }
        text += w;
    }
}

std::string markupLine(RandomSource& random, std::size_t targetLength) {
    std::string line = indentation(random);
    std::string tail;
    // Three of the nine values give paragraphs; the other forms have one value each.
    switch (random.below(9)) {
        case 0:
        case 1:
        case 2:
            line += "<p>";
            tail = "</p>";
            break;
        case 3:
            line += "<li><a href=\"/" + slug(random) + "/page-" +
                    std::to_string(random.between(1, 9999)) + ".html\" title=\"" +
                    std::string(word(random)) + "\">";
            tail = "</a></li>";
            break;
        case 4:
            line += "<div class=\"" + std::string(random.pick(kClassWords)) + " " +
                    std::string(random.pick(kClassWords)) + "\" id=\"" + slug(random) + "\">";
            tail = "</div>";
            break;
        case 5:
            line += "<tr><td>" + std::to_string(random.between(1, 99999)) + "</td><td>" +
                    std::to_string(random.between(1, 999)) + "." +
                    twoDigits(random.between(0, 99)) + "</td><td>";
            tail = "</td></tr>";
            break;
        case 6:
            // The filler lands in a // comment that runs to the end of the line, so this form
            // needs no tail.
            line += "var " + slug(random).substr(0, 6) + " = document.getElementById(\"" +
                    slug(random) + "\"); // ";
            break;
        case 7:
            line += "." + slug(random) + " { margin: 0 " + std::to_string(random.between(0, 24)) +
                    "px; color: #a3b2c1; } /* ";
            tail = " */";
            break;
        default:
            line += "<img src=\"/images/" + slug(random) + "_" +
                    std::to_string(random.between(1, 999)) + ".jpg\" alt=\"";
            tail = "\" width=\"120\" height=\"80\">";
            break;
    }
    // The subtraction is guarded because an unsigned wrap would make appendWords run almost
    // without end. The opening part may already exceed the target: at 60 the image tail takes 26
    // bytes and leaves 34, less than its opening part needs, so alt stays empty and the line comes
    // out longer.
    const std::size_t target = targetLength > tail.size() ? targetLength - tail.size() : 0;
    appendWords(line, random, target);
    line += tail;
    return line;
}

// Days stop at 28 so that the date exists in every month. The weekday is drawn separately and need
// not match it.
std::string headerDate(RandomSource& random) {
    return std::string(random.pick(kDays)) + ", " + std::to_string(random.between(1, 28)) + " " +
           std::string(random.pick(kMonths)) + " " + std::to_string(random.between(1998, 2023)) +
           " " + clockTime(random) + (random.chance(0.5) ? " +0100" : " -0500");
}

std::string mboxDate(RandomSource& random) {
    // Drawn ahead of the string because the same value decides the padding and is then printed.
    const auto day = random.between(1, 28);
    return std::string(random.pick(kDays)) + " " + std::string(random.pick(kMonths)) + " " +
           (day < 10 ? " " : "") + std::to_string(day) + " " + clockTime(random) + " " +
           std::to_string(random.between(1998, 2023));
}

}  // namespace quarnel::bench
