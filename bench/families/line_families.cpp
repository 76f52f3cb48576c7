#include "bench/families/line_families.h"

#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus/address_pool.h"
#include "bench/corpus/distinct_addresses.h"
#include "bench/corpus/random_source.h"
#include "bench/families/unique_tokens.h"
#include "scan/address_chars.h"
#include "scan/recognise/address_recognition.h"

namespace quarnel::bench {
namespace {

const std::vector<std::string> kNames = {"ann",   "bob",  "chris", "dana",  "eva",  "frank",
                                         "greta", "hans", "ines",  "jonas", "kim",  "lena",
                                         "mark",  "nina", "otto",  "paula", "rosa", "sven"};

char randomAlnum(RandomSource& random) {
    return kAlnum[random.below(kAlnum.size())];
}

// `To: "Ann Lee" <ann.lee@example.com>` most of the time, the bare address otherwise.
void addressLine(std::string& line, std::string_view address, RandomSource& random) {
    const std::string text(address);
    if (random.chance(0.7)) {
        line = "To: \"";
        line += displayNameFor(text, random);
        line += "\" <";
        line += text;
        line += '>';
    } else {
        line = text;
    }
}

// A baseline: distinct realistic addresses, as a dump holds them.
class RealisticFamily final : public LineFamily {
public:
    explicit RealisticFamily(const FamilyParams& p)
        : random_(p.seed), addresses_(random_, p.candidates) {}
    void nextLine(std::string& line) override {
        addressLine(line, addresses_.makeNew(random_), random_);
    }

private:
    RandomSource random_;
    DistinctAddresses addresses_;
};

// `"Ann" <ann1234567@ab.info>`, cut to ann1234567@ab: a right part shorter than any key
// or q-gram after "@".
class ShortRightFamily final : public LineFamily {
public:
    explicit ShortRightFamily(const FamilyParams& p) : random_(p.seed) {}
    void nextLine(std::string& line) override {
        static const std::vector<std::string> hosts = {"ab", "x", "mx", "abc", "io", "de"};
        static const std::vector<std::string> tops = {"info", "online", "email", "store"};
        const std::string& name = random_.pick(kNames);
        line.assign(1, '"');
        line += name;
        line += "\" <";
        line += name;
        line += fixedWidth(shuffled(i_++, rangeOf(10, 7)), 7, kDigits);
        line += '@';
        line += random_.pick(hosts);
        line += '.';
        line += random_.pick(tops);
        line += '>';
    }

private:
    RandomSource random_;
    std::uint64_t i_ = 0;
};

// `ann1234567.x@host`, cut to ann1234567: a candidate without "@", which no index keyed
// on the "@" can answer.
class NoAtFamily final : public LineFamily {
public:
    explicit NoAtFamily(const FamilyParams& p) : random_(p.seed) {}
    void nextLine(std::string& line) override {
        line = "Contact: ";
        line += random_.pick(kNames);
        line += fixedWidth(shuffled(i_++, rangeOf(10, 7)), 7, kDigits);
        line += random_.chance(0.5) ? ".x@host" : ".team@mailhost";
    }

private:
    RandomSource random_;
    std::uint64_t i_ = 0;
};

// An address, then pieces of it: a suffix of its local part, "@", a prefix of its domain.
// Subclasses turn the pieces into near misses.
class PiecesFamily : public LineFamily {
public:
    explicit PiecesFamily(const FamilyParams& p)
        : random_(p.seed), addresses_(random_, p.candidates / kPiecesPerAddress + 1) {}

    void nextLine(std::string& line) override {
        if (piecesLeft_ == 0) {
            std::string_view address;
            do {  // a cut form without "@" has no pieces that are candidates
                address = addresses_.makeNew(random_);
                form_ = cutAtLastDot(address);
            } while (form_.find('@') == std::string::npos);
            addressLine(line, address, random_);
            piecesLeft_ = kPiecesPerAddress;
            return;
        }
        --piecesLeft_;
        line = piece();
    }

protected:
    static constexpr int kPiecesPerAddress = 4;

    // Starts and ends on a letter or digit, so it is judged by the duplicate test.
    virtual std::string piece() {
        const std::size_t at = form_.find('@');
        const std::size_t begin = pickEdge(0, at, true);
        const std::size_t end = pickEdge(at + 1, form_.size(), false);
        return form_.substr(begin, end - begin);
    }

    // The start (left) or the end (!left) of a piece, on a letter or digit of form_ in
    // [begin, end); the address's own ends always qualify.
    std::size_t pickEdge(std::size_t begin, std::size_t end, bool left) {
        for (;;) {
            const std::size_t i = begin + random_.below(end - begin);
            if (isEndChar(form_[i])) return left ? i : i + 1;
        }
    }

    RandomSource random_;
    std::string form_;

private:
    DistinctAddresses addresses_;
    int piecesLeft_ = 0;
};

// Pieces as above with the character farthest from "@" changed: absent from the text,
// yet every key or fingerprint next to the "@" matches an address already there.
class NearMissFamily final : public PiecesFamily {
public:
    using PiecesFamily::PiecesFamily;

private:
    std::string piece() override {
        std::string text = PiecesFamily::piece();
        char& far = random_.chance(0.5) ? text.front() : text.back();
        const auto index = kAlnum.find(far);
        far = kAlnum[(index + 1 + random_.below(kAlnum.size() - 1)) % kAlnum.size()];
        return text;
    }
};

// `john.smith@qwerty.com`: the same local part at many domains, so everything left of the
// "@" collides.
class SameLocalFamily final : public LineFamily {
public:
    explicit SameLocalFamily(const FamilyParams&) {}
    void nextLine(std::string& line) override {
        static const std::vector<std::string> tops = {".com", ".de", ".net", ".org"};
        line = "john.smith@";
        line += fixedWidth(shuffled(i_, rangeOf(26, 6)), 6, kLower);
        line += tops[i_++ % tops.size()];
    }

private:
    std::uint64_t i_ = 0;
};

// `John.Smith@Example.com`, `JOHN.smith@example.com`, ...: case variants of a thousand
// addresses, equal to an index that folds case or hashes letters alike.
class CaseFamily final : public LineFamily {
public:
    explicit CaseFamily(const FamilyParams& p) : random_(p.seed) {
        DistinctAddresses addresses(random_, kBases * 4);
        while (bases_.size() < kBases) {
            const std::string_view address = addresses.makeNew(random_);
            std::vector<std::size_t> letters;
            for (std::size_t i = 0; i < address.size(); ++i) {
                if (isEndChar(address[i]) && (address[i] < '0' || address[i] > '9')) {
                    letters.push_back(i);
                }
            }
            if (cutAtLastDot(address) != address || letters.size() < 12) continue;
            // Toggled in turn from both ends: the local part's start and the domain's end.
            std::vector<std::size_t> order;
            for (std::size_t l = 0, r = letters.size(); l < r;) {
                order.push_back(letters[l++]);
                if (l < r) order.push_back(letters[--r]);
            }
            bases_.push_back({std::string(address), std::move(order)});
        }
    }

    void nextLine(std::string& line) override {
        const Base& base = bases_[i_ % kBases];
        std::uint64_t pattern = i_++ / kBases;  // distinct per base while below 2^12
        line = base.address;
        for (std::size_t bit = 0; pattern > 0; ++bit, pattern >>= 1) {
            if ((pattern & 1) != 0) line[base.letterOrder[bit]] ^= 0x20;
        }
        line.insert(0, "To: ");
    }

private:
    static constexpr std::size_t kBases = 1000;
    struct Base {
        std::string address;
        std::vector<std::size_t> letterOrder;
    };
    RandomSource random_;
    std::vector<Base> bases_;
    std::uint64_t i_ = 0;
};

// Local parts of 40 to 300 characters, distinct only at their far left end: longer than
// any key, with the same 33 or more characters before every "@".
class LongLocalFamily final : public LineFamily {
public:
    explicit LongLocalFamily(const FamilyParams& p) : random_(p.seed) {
        static const std::vector<std::string> words = {"the",   "quick", "brown", "fox",
                                                       "jumps", "over",  "lazy",  "dog"};
        static const std::string joins = "._-";
        while (tail_.size() < kMaxLength) {
            tail_ += random_.pick(words);
            tail_ += joins[random_.below(joins.size())];
        }
        tail_ = tail_.substr(tail_.size() - kMaxLength);
        tail_.back() = 'z';
    }
    void nextLine(std::string& line) override {
        const auto length = static_cast<std::size_t>(random_.between(40, kMaxLength));
        line = "To: <";
        line += fixedWidth(shuffled(i_++, rangeOf(26, 6)), 6, kLower);
        line += '.';
        line += std::string_view(tail_).substr(kMaxLength - (length - 7));
        line += "@example.com>";
    }

private:
    static constexpr std::size_t kMaxLength = 300;
    RandomSource random_;
    std::string tail_;
    std::uint64_t i_ = 0;
};

// Chains of 8 to 100 addresses, each one the one before with a character more; the three
// families grow at the far left, next to the "@" and at the far right. Every address holds
// the one before it, so each new one matches the longest prefix or suffix there is.
class ChainFamily final : public LineFamily {
public:
    enum class Grow { Left, Middle, Right };
    ChainFamily(const FamilyParams& p, Grow grow) : random_(p.seed), grow_(grow) {}

    void nextLine(std::string& line) override {
        if (left_ == 0) {
            part_ = fixedWidth(shuffled(chain_++, rangeOf(62, 4)), 4, kAlnum);
            left_ = random_.between(8, 100);
        } else if (grow_ == Grow::Left) {
            part_.insert(part_.begin(), randomAlnum(random_));
        } else {
            part_ += randomAlnum(random_);
        }
        --left_;
        if (grow_ == Grow::Right) {
            line = "info@";
            line += part_;
        } else {
            line = part_;
            line += "@x.com";
        }
    }

private:
    RandomSource random_;
    Grow grow_;
    std::string part_;  // the growing local part, or domain when growing right
    std::int64_t left_ = 0;
    std::uint64_t chain_ = 0;
};

// Every address of one or two letters or digits on each side, `a@b` to `Zz@9y`: shorter
// than any key, and most become pieces of earlier ones.
class ShortFamily final : public LineFamily {
public:
    explicit ShortFamily(const FamilyParams&) {}
    void nextLine(std::string& line) override {
        const std::uint64_t pair = shuffled(i_++, kSides * kSides);
        line = side(pair / kSides);
        line += '@';
        line += side(pair % kSides);
    }

private:
    static constexpr std::uint64_t kSides = 62 + 62 * 62;
    static std::string side(std::uint64_t k) {
        return k < 62 ? std::string(1, kAlnum[k]) : fixedWidth(k - 62, 2, kAlnum);
    }
    std::uint64_t i_ = 0;
};

// One shape per family: a fixed text before and after a counter of fixed width written in
// the family's alphabet, counted in shuffled order so neighbours share no prefix.
struct CountedShape {
    std::string_view before;
    std::string_view alphabet;
    std::size_t width;
    std::string_view after;
};

template <const CountedShape& shape>
class CountedFamily final : public LineFamily {
public:
    explicit CountedFamily(const FamilyParams&) {}
    void nextLine(std::string& line) override {
        line = shape.before;
        line += fixedWidth(shuffled(i_++, rangeOf(shape.alphabet.size(), shape.width)), shape.width,
                           shape.alphabet);
        line += shape.after;
    }

private:
    std::uint64_t i_ = 0;
};

// `xkqzvb_subscriber_newsletter_2024@example.com`: distinct only six characters away from
// the "@", so every key next to it, left or right, collides.
constexpr CountedShape kSharedTail{"To: \"Subscriber\" <", kLower, 6,
                                   "_subscriber_newsletter_2024@example.com>"};
// `info@mail.department-of-something.example1234567.com`: one local part and domains that
// share a 40-character prefix after the "@".
constexpr CountedShape kLongDomain{"Cc: info@mail.department-of-something.example", kDigits, 7,
                                   ".com"};
// `abbabaababbbaabababbab@ba`: two letters only, so every q-gram, key and tag takes a handful
// of values.
constexpr CountedShape kTwoLetter{"", "ab", 22, "@ba"};
// `4915112345678@s.whatsapp.net`: phone numbers from a chat export, ten digits, one long
// shared domain.
constexpr CountedShape kDigitsAtOneDomain{"49", kDigits, 11, "@s.whatsapp.net"};

// As many realistic addresses as the size, scanned before the clock starts, then the
// no-"@" shape: pieces searched for in a big, ordinary text.
class MixedFamily final : public LineFamily {
public:
    explicit MixedFamily(const FamilyParams& p)
        : random_(p.seed), addresses_(random_, p.candidates), noAt_(p) {
        untimedLeft_ = p.candidates;
    }
    bool nextUntimedLine(std::string& line) override {
        if (untimedLeft_ == 0) return false;
        --untimedLeft_;
        addressLine(line, addresses_.makeNew(random_), random_);
        return true;
    }
    void nextLine(std::string& line) override { noAt_.nextLine(line); }

private:
    RandomSource random_;
    DistinctAddresses addresses_;
    NoAtFamily noAt_;
    std::size_t untimedLeft_ = 0;
};

// Realistic addresses, and in every fourth line a distinct piece of four to six characters
// that occurs nowhere before ("Contact: k3Xq9.x@host", cut to k3Xq9): short pieces without
// "@", which the piece index's filters of grams of four hardly tell apart.
class ShortAbsentFamily final : public LineFamily {
public:
    explicit ShortAbsentFamily(const FamilyParams& p)
        : random_(p.seed), addresses_(random_, p.candidates) {}
    void nextLine(std::string& line) override {
        if (++i_ % 4 != 0) {
            addressLine(line, addresses_.makeNew(random_), random_);
            return;
        }
        const int width = 4 + static_cast<int>(i_ / 4 % 3);
        line = "Contact: ";
        line += fixedWidth(shuffled(i_ / 12, rangeOf(kAlnum.size(), width)), width, kAlnum);
        line += ".x@host";
    }

private:
    RandomSource random_;
    DistinctAddresses addresses_;
    std::uint64_t i_ = 0;
};

template <typename Family>
std::unique_ptr<LineFamily> make(const FamilyParams& p) {
    return std::make_unique<Family>(p);
}

template <ChainFamily::Grow grow>
std::unique_ptr<LineFamily> makeChain(const FamilyParams& p) {
    return std::make_unique<ChainFamily>(p, grow);
}

}  // namespace

const std::vector<FamilyEntry>& lineFamilies() {
    static const std::vector<FamilyEntry> families = {
        {"realistic", "baseline: distinct realistic addresses in To: lines and bare",
         make<RealisticFamily>},
        {"short-right", "\"Ann\" <ann1234567@ab.info> cut to ann1234567@ab: short right part",
         make<ShortRightFamily>},
        {"no-at", "ann1234567.x@host cut to ann1234567: candidates without \"@\"",
         make<NoAtFamily>},
        {"pieces", "an address, then 4 pieces of it (local suffix @ domain prefix): positives",
         make<PiecesFamily>},
        {"near-miss", "pieces with the char farthest from \"@\" changed: keys match, absent",
         make<NearMissFamily>},
        {"shared-tail", "xkqzvb_subscriber_newsletter_2024@example.com: all keys collide",
         make<CountedFamily<kSharedTail>>},
        {"long-domain", "info@mail.department-of-something.example1234567.com",
         make<CountedFamily<kLongDomain>>},
        {"same-local", "john.smith@qwerty.com: one local part, many domains",
         make<SameLocalFamily>},
        {"case", "case variants of 1000 addresses: JOHN.smith@example.COM", make<CaseFamily>},
        {"long-local", "local parts of 40-300 chars, distinct only at the far left",
         make<LongLocalFamily>},
        {"chain-left", "each address the one before with a char more at the far left",
         makeChain<ChainFamily::Grow::Left>},
        {"chain-mid", "each address the one before with a char more next to \"@\"",
         makeChain<ChainFamily::Grow::Middle>},
        {"chain-right", "each address the one before with a char more at the far right",
         makeChain<ChainFamily::Grow::Right>},
        {"short", "all a@b .. Zz@9y: shorter than any key, most are pieces", make<ShortFamily>},
        {"two-letter", "abbab...@ba: every q-gram and key from two letters",
         make<CountedFamily<kTwoLetter>>},
        {"digits", "4915112345678@s.whatsapp.net: digits and one long domain",
         make<CountedFamily<kDigitsAtOneDomain>>},
        {"mixed", "as many realistic addresses as the size untimed, then no-at timed",
         make<MixedFamily>},
        {"short-absent", "realistic addresses, every fourth a new piece of 4-6 chars without \"@\"",
         make<ShortAbsentFamily>},
    };
    return families;
}

std::size_t candidatesIn(std::string_view line) {
    std::size_t count = 0;
    bool inRun = false;
    bool runHasAt = false;
    for (const char c : line) {
        if (isAddressChar(c)) {
            inRun = true;
            runHasAt = runHasAt || c == '@';
            continue;
        }
        if (inRun && runHasAt) ++count;
        inRun = runHasAt = false;
    }
    return count + (inRun && runHasAt ? 1 : 0);
}

}  // namespace quarnel::bench
