/*
 * Makes realistic e-mail addresses by weighted draws from fixed word lists, and display names to
 * go with them. A maker draws its smaller domains once, then joins each local part to a big
 * provider or to one of those domains; a pool keeps asking a maker until it holds the wanted
 * number of distinct results. All randomness comes from the RandomSource passed in, so the number
 * and order of draws shape what follows them: adding a word, moving a threshold or drawing once
 * more changes the corpus a seed gives.
 */
#include "bench/corpus/address_pool.h"

#include <cctype>
#include <string_view>
#include <unordered_set>

namespace quarnel::bench {
namespace {

// Lower case and plain ASCII, because capitalised() and the capital-letter step in makeLocalPart
// change single bytes. Besides local parts, the list supplies the fallback names of
// displayNameFor.
const std::vector<std::string> kFirstNames = {
    "james",   "mary",      "john",    "patricia", "robert",  "jennifer",  "michael", "linda",
    "william", "elizabeth", "david",   "barbara",  "richard", "susan",     "joseph",  "jessica",
    "thomas",  "sarah",     "charles", "karen",    "chris",   "nancy",     "daniel",  "lisa",
    "matthew", "betty",     "anthony", "margaret", "mark",    "sandra",    "donald",  "ashley",
    "steven",  "kim",       "paul",    "emily",    "andrew",  "donna",     "josh",    "michelle",
    "kevin",   "carol",     "brian",   "amanda",   "george",  "melissa",   "tim",     "deborah",
    "ron",     "laura",     "ed",      "rebecca",  "jason",   "sharon",    "jeff",    "cynthia",
    "ryan",    "kathleen",  "jacob",   "amy",      "gary",    "anna",      "nick",    "angela",
    "eric",    "helen",     "jon",     "brenda",   "stephen", "pam",       "larry",   "nicole",
    "justin",  "emma",      "scott",   "samantha", "frank",   "katie",     "ben",     "christine",
    "greg",    "debra",     "sam",     "rachel",   "ray",     "carolyn",   "patrick", "janet",
    "alex",    "maria",     "jack",    "heather",  "dennis",  "diane",     "jerry",   "julie",
    "tyler",   "joyce",     "aaron",   "victoria", "jose",    "olivia",    "adam",    "kelly",
    "henry",   "christina", "nathan",  "lauren",   "doug",    "joan",      "zach",    "evelyn",
    "peter",   "judith",    "kyle",    "megan",    "walter",  "andrea",    "ethan",   "cheryl",
    "hans",    "ursula",    "klaus",   "petra",    "jurgen",  "monika",    "stefan",  "sabine",
    "pierre",  "marie",     "jean",    "sophie",   "luc",     "camille",   "marco",   "giulia",
    "luca",    "francesca", "jan",     "eva",      "piotr",   "agnieszka", "ivan",    "olga",
    "sergei",  "natasha",   "lars",    "ingrid",   "sven",    "astrid",    "carlos",  "lucia",
    "pablo",   "elena",     "hiroshi", "yuki",     "wei",     "mei",       "raj",     "priya",
    "jo",      "al",        "bo",      "li",       "max",     "tom",       "ann",     "sue",
};

// Three entries hold a hyphen, which displayNameFor also takes as a separator. The first separator
// wins there, so "anna.garcia-lopez" is split at the dot and gives "Anna Garcia-lopez".
const std::vector<std::string> kLastNames = {
    "smith",    "johnson",   "williams",   "brown",        "jones",       "garcia",    "miller",
    "davis",    "rodriguez", "martinez",   "hernandez",    "lopez",       "gonzalez",  "wilson",
    "anderson", "thomas",    "taylor",     "moore",        "jackson",     "martin",    "lee",
    "perez",    "thompson",  "white",      "harris",       "sanchez",     "clark",     "ramirez",
    "lewis",    "robinson",  "walker",     "young",        "allen",       "king",      "wright",
    "scott",    "torres",    "nguyen",     "hill",         "flores",      "green",     "adams",
    "nelson",   "baker",     "hall",       "rivera",       "campbell",    "mitchell",  "carter",
    "roberts",  "gomez",     "phillips",   "evans",        "turner",      "diaz",      "parker",
    "cruz",     "edwards",   "collins",    "reyes",        "stewart",     "morris",    "morales",
    "murphy",   "cook",      "rogers",     "gutierrez",    "ortiz",       "morgan",    "cooper",
    "peterson", "bailey",    "reed",       "kelly",        "howard",      "ramos",     "kim",
    "cox",      "ward",      "richardson", "watson",       "brooks",      "chavez",    "wood",
    "james",    "bennett",   "gray",       "mendoza",      "ruiz",        "hughes",    "price",
    "alvarez",  "castillo",  "sanders",    "patel",        "myers",       "long",      "ross",
    "foster",   "jimenez",   "powell",     "jenkins",      "perry",       "russell",   "sullivan",
    "bell",     "coleman",   "butler",     "henderson",    "barnes",      "gonzales",  "fisher",
    "vasquez",  "simmons",   "romero",     "jordan",       "patterson",   "alexander", "hamilton",
    "graham",   "reynolds",  "griffin",    "wallace",      "moreno",      "west",      "cole",
    "hayes",    "bryant",    "herrera",    "gibson",       "ellis",       "tran",      "medina",
    "aguilar",  "stevens",   "murray",     "ford",         "castro",      "marshall",  "owens",
    "harrison", "fernandez", "mcdonald",   "woods",        "washington",  "kennedy",   "wells",
    "vargas",   "henry",     "chen",       "freeman",      "webb",        "tucker",    "guzman",
    "burns",    "crawford",  "olson",      "simpson",      "porter",      "hunter",    "gordon",
    "mendez",   "silva",     "shaw",       "snyder",       "mason",       "dixon",     "munoz",
    "hunt",     "hicks",     "holmes",     "palmer",       "wagner",      "black",     "robertson",
    "boyd",     "rose",      "stone",      "salazar",      "fox",         "warren",    "mills",
    "meyer",    "rice",      "schmidt",    "garza",        "daniels",     "ferguson",  "nichols",
    "stephens", "soto",      "weaver",     "ryan",         "gardner",     "payne",     "grant",
    "dunn",     "kelley",    "spencer",    "hawkins",      "arnold",      "pierce",    "vazquez",
    "hansen",   "peters",    "santos",     "hart",         "bradley",     "knight",    "elliott",
    "mueller",  "schneider", "fischer",    "weber",        "becker",      "schulz",    "hoffmann",
    "koch",     "richter",   "klein",      "wolf",         "neumann",     "schwarz",   "zimmermann",
    "dubois",   "durand",    "leroy",      "moreau",       "laurent",     "lefebvre",  "michel",
    "rossi",    "russo",     "ferrari",    "esposito",     "bianchi",     "romano",    "colombo",
    "kowalski", "nowak",     "wisniewski", "ivanov",       "smirnov",     "petrov",    "jansen",
    "devries",  "bakker",    "visser",     "andersson",    "johansson",   "karlsson",  "nielsen",
    "larsen",   "tanaka",    "suzuki",     "sato",         "wang",        "zhang",     "liu",
    "singh",    "kumar",     "sharma",     "garcia-lopez", "smith-jones", "o-brien",   "ng",
};

// Local parts of shared mailboxes. makeLocalPart marks a word drawn from here as role-like, which
// sends it to a smaller domain and never to a big provider.
const std::vector<std::string> kRoleWords = {
    "info",    "hr",        "jo",    "sales",      "admin",     "contact",  "office",
    "support", "webmaster", "press", "jobs",       "billing",   "noreply",  "service",
    "mail",    "kontakt",   "team",  "hello",      "marketing", "accounts", "it",
    "help",    "orders",    "news",  "postmaster", "abuse",     "careers",  "ceo",
};

// Base words of the nicknames, used in pairs or with digits. Nothing compares the two words of a
// pair, so a word may follow itself.
const std::vector<std::string> kNickWords = {
    "blue",   "dark", "fox",   "star",  "wolf",   "moon",  "sun",   "rock",  "cool",  "happy",
    "lucky",  "red",  "angel", "tiger", "dragon", "ninja", "pixel", "gamer", "music", "storm",
    "silver", "iron", "sky",   "night", "fire",   "ice",   "magic", "crazy", "sweet", "wild",
};

// Building blocks of the smaller domains. These 72 words with the 30 top-level domains give at
// most 2,160 single-word names, fewer than kSmallDomains, so the joined and numbered shapes are
// needed to reach that count.
const std::vector<std::string> kDomainWords = {
    "north",  "blue",   "tech",  "soft",    "data",      "global",   "media",   "group",  "bau",
    "haus",   "line",   "net",   "web",     "star",      "sun",      "river",   "stone",  "bright",
    "wave",   "core",   "logic", "smart",   "green",     "alpha",    "metro",   "city",   "home",
    "trade",  "euro",   "nord",  "west",    "east",      "south",    "med",     "law",    "consult",
    "design", "works",  "lab",   "systems", "solutions", "partners", "studio",  "market", "press",
    "news",   "travel", "food",  "auto",    "energy",    "health",   "school",  "club",   "shop",
    "vision", "cloud",  "point", "field",   "bridge",    "harbor",   "pacific", "atlas",  "apex",
    "summit", "pine",   "oak",   "maple",   "silver",    "gold",     "first",   "united", "royal",
};

// Put in front of roughly 8% of the smaller domains, so that some addresses have a deeper domain
// such as "lists.northdata.com".
const std::vector<std::string> kSubdomains = {"mail",    "cs",       "math", "lists", "staff",
                                              "student", "research", "eng",  "uk",    "de"};

// A name and its weight in a draw. Weights count in proportion to the others of the same list and
// are not percentages: those of the providers add up to 86.1.
struct WeightedName {
    const char* name;
    double weight;
};

// Shares loosely modelled on what mailing-list archives show.
const std::vector<WeightedName> kBigProviders = {
    {"gmail.com", 30},    {"yahoo.com", 12},       {"hotmail.com", 10},    {"outlook.com", 6},
    {"aol.com", 3},       {"icloud.com", 3},       {"gmx.de", 2.5},        {"web.de", 2},
    {"mail.ru", 2},       {"yandex.ru", 1.5},      {"hotmail.co.uk", 1.5}, {"live.com", 1.5},
    {"yahoo.co.uk", 1},   {"msn.com", 1},          {"comcast.net", 1},     {"orange.fr", 1},
    {"free.fr", 0.8},     {"t-online.de", 0.8},    {"libero.it", 0.7},     {"protonmail.com", 0.6},
    {"gmx.net", 0.6},     {"btinternet.com", 0.5}, {"verizon.net", 0.5},   {"wanadoo.fr", 0.4},
    {"laposte.net", 0.4}, {"qq.com", 0.8},         {"163.com", 0.5},       {"me.com", 0.5},
};

// Top-level domains of the smaller domains. A few have four or more letters, which the
// recognition cuts away, as it does in real data.
const std::vector<WeightedName> kTopLevels = {
    {"com", 40},   {"net", 7},  {"org", 8},   {"de", 8},   {"co.uk", 5},    {"fr", 4},
    {"nl", 3},     {"it", 3},   {"edu", 4},   {"io", 2},   {"ru", 2},       {"info", 1.5},
    {"com.au", 2}, {"ca", 2},   {"jp", 1},    {"ch", 1.5}, {"se", 1},       {"pl", 1.5},
    {"es", 2},     {"be", 1},   {"at", 1},    {"dk", 0.5}, {"no", 0.5},     {"fi", 0.5},
    {"gov", 1},    {"us", 0.5}, {"biz", 0.5}, {"co", 0.5}, {"online", 0.3}, {"email", 0.2},
};

// How many distinct domains makeSmallDomains must collect before it returns, so the word lists
// have to allow clearly more combinations than this.
constexpr std::size_t kSmallDomains = 3000;
// The share of addresses at the big providers; the rest go to the smaller domains.
constexpr double kBigProviderShare = 0.55;

// Keeps the order of the list, so that an index drawn from these weights is also the index of the
// name it belongs to.
std::vector<double> weightsOf(const std::vector<WeightedName>& names) {
    std::vector<double> weights;
    for (const auto& n : names) weights.push_back(n.weight);
    return weights;
}

// Draws until enough different names have been accepted; a repeat costs its draws and adds
// nothing. The result stays in the order of drawing, which matters because AddressMaker weights
// these domains by position.
std::vector<std::string> makeSmallDomains(RandomSource& random) {
    const WeightedIndex topLevel(weightsOf(kTopLevels));
    std::unordered_set<std::string> seen;
    std::vector<std::string> domains;
    while (domains.size() < kSmallDomains) {
        std::string name = random.pick(kDomainWords);
        // One draw picks the shape: 55% two words run together, 20% two words with a hyphen, 10%
        // three words, 7% a word with a number, and the remaining 8% the bare word.
        const double shape = random.unit();
        if (shape < 0.55) {
            name += random.pick(kDomainWords);
        } else if (shape < 0.75) {
            name += "-" + random.pick(kDomainWords);
        } else if (shape < 0.85) {
            name += random.pick(kDomainWords) + random.pick(kDomainWords);
        } else if (shape < 0.92) {
            name += std::to_string(random.between(1, 99));
        }
        // The list entry may hold a dot of its own: "north", "data" and "co.uk" become
        // "northdata.co.uk".
        std::string domain = name + "." + kTopLevels[topLevel.draw(random)].name;
        // Added before the check for repeats, so "mail.northdata.com" and "northdata.com" count as
        // two domains.
        if (random.chance(0.08)) domain = random.pick(kSubdomains) + "." + domain;
        // The set takes a copy first and the string is moved only after that, so the two steps
        // must keep this order.
        if (seen.insert(domain).second) domains.push_back(std::move(domain));
    }
    return domains;
}

// Draws each digit by itself, so leading zeros are kept: two digits may come out as "07", which
// std::to_string of a drawn number would never give.
std::string digits(RandomSource& random, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + random.below(10));
    return s;
}

// Returns the local part; sets roleLike for parts that belong at an organisation's domain.
std::string makeLocalPart(RandomSource& random, bool& roleLike) {
    // Set on every call, so a flag that the caller reuses cannot carry over the answer for the
    // address before.
    roleLike = false;
    // Both names are drawn before the kind is known, even for role words and nicknames that use
    // neither. Moving these draws into the branches would shift the random sequence for everything
    // after them.
    const std::string& first = random.pick(kFirstNames);
    const std::string& last = random.pick(kLastNames);
    // The bounds below are cumulative, so a branch's share is its bound minus the one before: 33%
    // for "john.smith", then 0.43 - 0.33 = 10% for "jsmith". Raising one bound takes the gain away
    // from the next branch.
    const double kind = random.unit();
    std::string local;
    if (kind < 0.33) {
        local = first + "." + last;
    } else if (kind < 0.43) {
        local = first.substr(0, 1) + last;
    } else if (kind < 0.50) {
        local = first.substr(0, 1) + "." + last;
    } else if (kind < 0.54) {
        local = first + "_" + last;
    } else if (kind < 0.57) {
        local = first + "-" + last;
    } else if (kind < 0.67) {
        // Either two digits or a year, as in "john.smith07" or "johnsmith1987". The dot between
        // the names is a separate even choice, so each suffix occurs with both forms.
        const std::string suffix =
            random.chance(0.6) ? digits(random, 2) : std::to_string(random.between(1950, 2008));
        local = (random.chance(0.5) ? first + "." + last : first + last) + suffix;
    } else if (kind < 0.75) {
        local = first + digits(random, static_cast<int>(random.between(1, 4)));
    } else if (kind < 0.80) {
        // Two initials, sometimes a third and sometimes digits: "js", "jsm", "jsm42". The third
        // comes from a newly drawn last name. Such short parts are marked role-like, so they go to
        // the smaller domains.
        local = first.substr(0, 1) + last.substr(0, 1);
        if (random.chance(0.4)) local += random.pick(kLastNames).substr(0, 1);
        if (random.chance(0.3)) local += digits(random, static_cast<int>(random.between(1, 3)));
        roleLike = true;
    } else if (kind < 0.85) {
        local = random.pick(kRoleWords);
        roleLike = true;
    } else if (kind < 0.92) {
        local = first;
    } else {
        // Of the nicknames, 40% are two words run together, 20% two words with an underscore and
        // 40% a word with digits: "darkfox", "dark_fox", "dark42".
        local = random.pick(kNickWords);
        const double tail = random.unit();
        if (tail < 0.4) {
            local += random.pick(kNickWords);
        } else if (tail < 0.6) {
            local += "_" + random.pick(kNickWords);
        } else {
            local += digits(random, static_cast<int>(random.between(1, 4)));
        }
    }
    // About one address in 25 gets capitals. local[0] exists because each branch above leaves at
    // least one character. The cast to unsigned char is needed because std::toupper is undefined
    // for negative values other than EOF.
    if (random.chance(0.04)) {
        local[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(local[0])));
        // Only the letter after the first dot is raised as well: "john.smith" becomes
        // "John.Smith", but "john_smith" becomes "John_smith".
        const auto dot = local.find('.');
        if (dot != std::string::npos && dot + 1 < local.size()) {
            local[dot + 1] =
                static_cast<char>(std::toupper(static_cast<unsigned char>(local[dot + 1])));
        }
    }
    return local;
}

// Raises the first byte alone and leaves the rest as it is; an empty word stays empty.
std::string capitalised(std::string_view word) {
    std::string s(word);
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

}  // namespace

// The members are initialised in the order the class declares them. smallDomains_ must come before
// smallDomain_, whose weights need the final number of domains. The domains are drawn from random
// here, before the first address.
AddressMaker::AddressMaker(RandomSource& random)
    : smallDomains_(makeSmallDomains(random)),
      bigProvider_(weightsOf(kBigProviders)),
      smallDomain_(zipfWeights(smallDomains_.size(), 1.0)) {}

// Builds one address and keeps no record of it. The object is unchanged by the call; what varies
// comes from random.
std::string AddressMaker::next(RandomSource& random) const {
    bool roleLike = false;
    std::string address = makeLocalPart(random, roleLike);
    address += '@';
    // The share applies only to addresses that are not role-like. Initials and role words make up
    // 10% of local parts, so big providers get about 0.9 * 0.55 = 49.5% of the addresses drawn.
    // For a role-like part the test stops early and chance() draws nothing.
    if (!roleLike && random.chance(kBigProviderShare)) {
        address += kBigProviders[bigProvider_.draw(random)].name;
    } else {
        address += smallDomains_[smallDomain_.draw(random)];
    }
    return address;
}

// Keeps the addresses in the order they were first drawn, and AddressPicker relies on that order:
// it introduces them from the front and repeats the front ones most. A count of 0 gives an empty
// pool but still uses up the draws for the domains.
AddressPool::AddressPool(std::size_t count, RandomSource& random) {
    const AddressMaker maker(random);
    std::unordered_set<std::string> seen;
    // Sized for twice the count so that the set need not rehash while it fills. It is needed only
    // during construction.
    seen.reserve(count * 2);
    addresses_.reserve(count);
    while (addresses_.size() < count) {
        std::string address = maker.next(random);
        if (seen.insert(address).second) addresses_.push_back(std::move(address));
    }
}

// Adds up the characters of the addresses alone, without separators or line ends, and walks the
// whole pool on each call.
std::size_t AddressPool::totalLength() const {
    std::size_t total = 0;
    for (const auto& a : addresses_) total += a.size();
    return total;
}

// Tries to read a first and last name out of the local part and draws a random name if that fails.
// It uses random only in the second case.
std::string displayNameFor(const std::string& address, RandomSource& random) {
    const std::string_view local = std::string_view(address).substr(0, address.find('@'));
    const auto separator = local.find_first_of("._-");
    // A separator at index 1 leaves just an initial, so "j.smith" gets a random name while
    // "jo.smith" gives "Jo Smith".
    if (separator != std::string_view::npos && separator > 1) {
        std::string_view first = local.substr(0, separator);
        std::string_view last = local.substr(separator + 1);
        // Drops a number or year from the end, so "john.smith1987" gives "John Smith". A part made
        // of digits alone ends up empty and falls through to the random name.
        while (!last.empty() && std::isdigit(static_cast<unsigned char>(last.back()))) {
            last.remove_suffix(1);
        }
        if (!last.empty()) return capitalised(first) + " " + capitalised(last);
    }
    return capitalised(random.pick(kFirstNames)) + " " + capitalised(random.pick(kLastNames));
}

}  // namespace quarnel::bench
