/*
 * Makes plausible e-mail addresses and the display names that go with them. Word lists and weight
 * tables feed two makers, which draw a domain from NameDomains, then a given and a family name,
 * and join them in one of several shapes. NameAddressMaker lets the kind of domain decide how
 * likely each shape is; IdAddressMaker ignores it and ends the part before "@" with a running id.
 * displayNameOf goes the other way and reads a name back out of an address. The choices come from
 * the caller's RandomSource, so adding, dropping or moving a draw shifts the output after it.
 */
#include "bench/corpus/name_addresses.h"

#include <cctype>
#include <sstream>
#include <string_view>
#include <unordered_set>

namespace quarnel::bench {
namespace {

// Given names and family names as large dumps show them: English ones most, then German,
// French, Italian, Polish, Russian, Dutch, Nordic, Spanish, East Asian, South Asian, Arabic,
// West African and Irish ones, short forms included ("tom", "al").
constexpr std::string_view kGivenNames = R"(
james mary john patricia robert jennifer michael linda william elizabeth david barbara richard
susan joseph jessica thomas sarah charles karen christopher nancy daniel lisa matthew betty
anthony margaret mark sandra donald ashley steven kimberly paul emily andrew donna joshua
michelle kenneth carol kevin amanda brian melissa george deborah timothy stephanie ronald
rebecca edward sharon jason laura jeffrey cynthia ryan kathleen jacob amy gary angela nicholas
shirley eric anna jonathan brenda stephen pamela larry emma justin nicole scott helen brandon
samantha benjamin katherine samuel christine gregory debra alexander rachel frank carolyn
patrick janet raymond catherine jack maria dennis heather jerry diane tyler ruth aaron julie
jose olivia adam joyce nathan virginia henry victoria douglas kelly zachary lauren peter
christina kyle joan ethan evelyn walter judith noah megan jeremy andrea christian cheryl keith
hannah roger jacqueline terry martha gerald gloria harold teresa sean ann austin sara carl
madison arthur frances lawrence kathryn dylan janice jesse jean jordan abigail bryan alice billy
judy joe sophia bruce grace gabriel denise logan amber albert doris willie marilyn alan danielle
juan beverly wayne isabella elijah theresa randy diana roy natalie vincent brittany ralph
charlotte eugene marie russell kayla bobby alexis mason lori philip tom sue max jo al bo li ed
ron tim jon ben sam ray alex chris hans ursula klaus petra jurgen monika stefan sabine wolfgang
birgit uwe heike dieter karin jens anke pierre sophie luc camille antoine chloe nicolas manon
julien lea mathieu ines marco giulia luca francesca alessandro chiara matteo lorenzo martina
elena giorgio paola jan eva piotr agnieszka tomasz katarzyna pawel magdalena ivan olga sergei
natasha dmitri irina alexei lars ingrid sven astrid erik nils maja johan freya bjorn sigrid
carlos lucia pablo carmen javier isabel miguel rosa diego paula alejandro marta hiroshi yuki
kenji akiko takeshi haruka wei mei jun ling hao yan raj priya amit anita vikram sunita ahmed
fatima omar leila ali yasmin mohammed aisha hassan nadia kofi ama kwame abena tunde ngozi
siobhan liam aoife connor niamh
)";

// Split at white space by wordsOf, so line breaks carry no meaning. A hyphen stays part of the
// name in an address, but displayNameOf splits there: "john.smith-jones" becomes "John Smith
// Jones".
constexpr std::string_view kFamilyNames = R"(
smith johnson williams brown jones garcia miller davis rodriguez martinez hernandez lopez
gonzalez wilson anderson thomas taylor moore jackson martin lee perez thompson white harris
sanchez clark ramirez lewis robinson walker young allen king wright scott torres nguyen hill
flores green adams nelson baker hall rivera campbell mitchell carter roberts gomez phillips
evans turner diaz parker cruz edwards collins reyes stewart morris morales murphy cook rogers
gutierrez ortiz morgan cooper peterson bailey reed kelly howard ramos kim cox ward richardson
watson brooks chavez wood james bennett gray mendoza ruiz hughes price alvarez castillo sanders
patel myers long ross foster jimenez powell jenkins perry russell sullivan bell coleman butler
henderson barnes gonzales fisher vasquez simmons romero jordan patterson alexander hamilton
graham reynolds griffin wallace moreno west cole hayes bryant herrera gibson ellis tran medina
aguilar stevens murray ford castro marshall owens harrison fernandez mcdonald woods washington
kennedy wells vargas henry chen freeman webb tucker guzman burns crawford olson simpson porter
hunter gordon mendez silva shaw snyder mason dixon munoz hunt hicks holmes palmer wagner black
robertson boyd rose stone salazar fox warren mills meyer rice schmidt garza daniels ferguson
nichols stephens soto weaver ryan gardner payne grant dunn kelley spencer hawkins arnold pierce
vazquez hansen peters santos hart bradley knight elliott cunningham duncan armstrong hudson
carroll lane riley andrews alvarado ray delgado berry perkins hoffman johnston matthews pena
richards contreras willis carpenter lawrence sandoval guerrero george chapman rios estrada
ortega watkins greene nunez wheeler valdez harper burke larson santiago maldonado morrison
franklin carlson austin dominguez carr lawson jacobs obrien lynch singh vega bishop montgomery
oliver jensen harvey williamson gilbert dean sims espinoza howell li wong reid hanson le mccoy
garrett burton fuller wang weber welch rojas lucas marquez fields park yang little banks padilla
day walsh bowman schultz luna fowler mejia davidson acosta brewer may holland juarez newman
pearson curtis cortez douglas schneider joseph barrett navarro figueroa keller avila wade molina
stanley hopkins campos barnett bates chambers caldwell beck lambert miranda byrd craig ayala
lowe frazier powers neal leonard gregory carrillo sutton fleming rhodes shelton schwartz norris
jennings watts duran walters cohen mcdaniel moran parks steele vaughn becker holt deleon barker
terry hale mueller fischer schulz hoffmann koch richter klein wolf neumann schwarz zimmermann
braun kruger hofmann hartmann lange schmitt werner krause meier lehmann schmid schulze maier
kohler herrmann dubois durand leroy moreau laurent lefebvre michel garnier faure rousseau blanc
guerin muller rossi russo ferrari esposito bianchi romano colombo ricci marino greco bruno gallo
conti costa kowalski nowak wisniewski wojcik kaminski lewandowski zielinski ivanov smirnov
petrov popov sokolov jansen devries bakker visser smit meijer mulder bos vos andersson johansson
karlsson nilsson eriksson larsson olsen nielsen pedersen larsen tanaka suzuki sato takahashi
watanabe ito yamamoto nakamura zhang liu huang zhao wu zhou kumar sharma gupta verma reddy iyer
khan ahmed hussain ali hassan rahman okafor mensah boateng adeyemi oconnor byrne doyle garcia-
lopez smith-jones o-brien ng
)";

// Building blocks of the company domains. Like the other vectors at this level it is filled during
// static initialisation, so a maker must not be built from a static initialiser in another source
// file, which may run earlier.
const std::vector<std::string> kDomainWords = {
    "north",     "blue",     "tech",   "soft",    "data",    "global",   "media",  "group",
    "bau",       "haus",     "line",   "net",     "web",     "star",     "sun",    "river",
    "stone",     "bright",   "wave",   "core",    "logic",   "smart",    "green",  "alpha",
    "metro",     "city",     "home",   "trade",   "euro",    "nord",     "west",   "east",
    "south",     "med",      "law",    "consult", "design",  "works",    "lab",    "systems",
    "solutions", "partners", "studio", "market",  "press",   "news",     "travel", "food",
    "auto",      "energy",   "health", "school",  "club",    "shop",     "vision", "cloud",
    "point",     "field",    "bridge", "harbor",  "pacific", "atlas",    "apex",   "summit",
    "pine",      "oak",      "maple",  "silver",  "gold",    "first",    "united", "royal",
    "delta",     "omega",    "nova",   "terra",   "aqua",    "sky",      "peak",   "valley",
    "lake",      "ocean",    "forest", "eagle",   "falcon",  "lion",     "bear",   "fox",
    "prime",     "pro",      "max",    "plus",    "one",     "link",     "hub",    "base",
    "craft",     "build",    "steel",  "iron",    "glass",   "wood",     "paper",  "print",
    "care",      "clinic",   "dental", "pharma",  "bio",     "chem",     "agri",   "farm",
    "fresh",     "coffee",   "bakery", "wine",    "hotel",   "event",    "sport",  "fit",
    "finance",   "capital",  "invest", "bank",    "insure",  "tax",      "legal",  "audit",
    "digital",   "cyber",    "micro",  "quantum", "robot",   "space",    "solar",  "wind",
    "power",     "electric", "motor",  "cargo",   "freight", "logistic", "port",   "rail",
};

// Local parts for Shape::Role, which has a weight for company domains alone.
const std::vector<std::string> kRoles = {"info", "sales", "office",  "contact", "support",
                                         "hr",   "admin", "billing", "team",    "service"};

// An entry and its share relative to the rest of its table. The weights need not add up to 100:
// those of kWebmail come to 90.5, so a weight of 35 there stands for about 39 % of the webmail
// addresses.
struct Weighted {
    const char* name;
    double weight;
};

// The sixteen webmail providers that take half of the addresses.
const std::vector<Weighted> kWebmail = {
    {"gmail.com", 35}, {"yahoo.com", 12},    {"hotmail.com", 10}, {"outlook.com", 7},
    {"icloud.com", 4}, {"aol.com", 3},       {"gmx.de", 3},       {"web.de", 2.5},
    {"mail.ru", 2.5},  {"yandex.ru", 2},     {"qq.com", 2},       {"live.com", 2},
    {"msn.com", 1.5},  {"comcast.net", 1.5}, {"orange.fr", 1.5},  {"protonmail.com", 1},
};

// Top-level domains of the company domains; the few of four or more letters are cut away by
// the recognition, as in real data.
const std::vector<Weighted> kTopLevels = {
    {"com", 45},  {"net", 6},  {"org", 6},      {"de", 9},   {"co.uk", 5},    {"fr", 4},
    {"nl", 3},    {"it", 3},   {"io", 2},       {"es", 2},   {"ch", 1.5},     {"at", 1.5},
    {"pl", 1.5},  {"se", 1},   {"be", 1},       {"ca", 1.5}, {"com.au", 1.5}, {"us", 0.5},
    {"biz", 0.5}, {"info", 1}, {"online", 0.3},
};

// makeCompanyDomains loops until it has this many different domains, so the number has to stay
// well below what the words, shapes and top-level domains can combine to.
constexpr std::size_t kCompanyDomains = 58'000;
// The chance, drawn anew for each address, that it gets a webmail domain; the rest get a company
// domain.
constexpr double kWebmailShare = 0.5;
// Company sizes: a few large ones, a long tail of small ones.
constexpr double kCompanyZipf = 0.9;

// Splits at white space and keeps the first occurrence of each word, in order. Without the set, a
// name listed twice would be in the result twice and be drawn more often than its neighbours.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    // The braces matter: with round brackets this would declare a function named in.
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        if (seen.insert(word).second) words.push_back(word);
    }
    return words;
}

// Keeps the order of the table, because a drawn index is used to look up the entry at the same
// position.
std::vector<double> weightsOf(const std::vector<Weighted>& items) {
    std::vector<double> weights;
    for (const auto& item : items) weights.push_back(item.weight);
    return weights;
}

// Builds the company domains by drawing candidates and dropping repeats until the list is full. A
// candidate is a word, mostly extended, plus a top-level domain: "blue", then "-river", then ".de"
// gives "blue-river.de", and one in twenty gets "mail." in front. The place in the list matters,
// since NameDomains gives each position its own weight.
std::vector<std::string> makeCompanyDomains(RandomSource& random) {
    const WeightedIndex topLevel(weightsOf(kTopLevels));
    const std::vector<std::string>& family = familyNames();
    std::unordered_set<std::string> seen;
    std::vector<std::string> domains;
    domains.reserve(kCompanyDomains);
    while (domains.size() < kCompanyDomains) {
        std::string name = random.pick(kDomainWords);
        // Shares of the shapes: 45 % two words joined, 15 % two words with a hyphen, 10 % three
        // words, 8 % a word and a number, 14 % a family name in front of the word, and the
        // remaining 8 % the word alone.
        const double shape = random.unit();
        if (shape < 0.45) {
            name += random.pick(kDomainWords);
        } else if (shape < 0.60) {
            name += "-" + random.pick(kDomainWords);
        } else if (shape < 0.70) {
            name += random.pick(kDomainWords) + random.pick(kDomainWords);
        } else if (shape < 0.78) {
            name += std::to_string(random.between(1, 999));
        } else if (shape < 0.92) {
            name = random.pick(family) + (random.chance(0.5) ? "-" : "") + name;
        }
        std::string domain = name + "." + kTopLevels[topLevel.draw(random)].name;
        if (random.chance(0.05)) domain = "mail." + domain;
        // The set takes a copy of the string, so the original can be moved into the list
        // afterwards. A repeat is dropped and the loop simply draws again.
        if (seen.insert(domain).second) domains.push_back(std::move(domain));
    }
    return domains;
}

// Draws each digit by itself, so the result keeps leading zeros ("07") and has exactly count
// characters, which a printed random number would not.
std::string digits(RandomSource& random, std::int64_t count) {
    std::string s;
    for (std::int64_t i = 0; i < count; ++i) s += static_cast<char>('0' + random.below(10));
    return s;
}

// The name must not be empty. The result is a plain char, which matters where it is joined to
// other text: adding it to a string literal would be pointer arithmetic.
char initial(const std::string& name) {
    return name[0];
}

// An offset of 0 to 25 from 'a', so 'a' to 'z'.
char randomLetter(RandomSource& random) {
    return static_cast<char>('a' + random.below(26));
}

// Ways to build the part before "@". A new shape needs a row in kShapes, or it is never drawn, and
// a case in NameAddressMaker's switch, or the address has nothing before the "@".
enum class Shape {
    FirstDotLast,        // john.smith
    FLast,               // jsmith
    FDotLast,            // j.smith
    FirstLast,           // johnsmith
    FirstUnderLast,      // john_smith
    FirstDashLast,       // john-smith
    LastDotFirst,        // smith.john
    LastF,               // smithj
    FirstMDotLast,       // john.m.smith
    Last,                // smith
    First,               // john
    FirstL,              // johns
    FirstDigits,         // john12, anna1987
    FirstDotLastDigits,  // john.smith12, john.smith1987
    FirstLastDigits,     // johnsmith12
    FLastDigits,         // jsmith12
    LastDigits,          // smith12
    Role,                // info
};

// One shape with its weight in each of the two groups of domains. A weight of 0 rules the shape
// out for that group, as Role for webmail and LastDigits for companies.
struct ShapeWeight {
    Shape shape;
    double webmail;
    double company;
};

// Webmail users add digits when their name is taken; company addresses follow a scheme.
const std::vector<ShapeWeight> kShapes = {
    {Shape::FirstDotLast, 20, 33},  {Shape::FLast, 9, 17},
    {Shape::FDotLast, 6, 11},       {Shape::FirstLast, 6, 5},
    {Shape::FirstUnderLast, 4, 2},  {Shape::FirstDashLast, 2, 2},
    {Shape::LastDotFirst, 4, 4},    {Shape::LastF, 2, 2},
    {Shape::FirstMDotLast, 3, 4},   {Shape::Last, 1.5, 3},
    {Shape::First, 2, 8},           {Shape::FirstL, 2, 3},
    {Shape::FirstDigits, 11, 0.5},  {Shape::FirstDotLastDigits, 12, 0.5},
    {Shape::FirstLastDigits, 7, 0}, {Shape::FLastDigits, 5, 0.5},
    {Shape::LastDigits, 3.5, 0},    {Shape::Role, 0, 4},
};

// Picks one column of kShapes. Rows with weight 0 are kept, so that a drawn index still matches
// the row of kShapes.
WeightedIndex shapeIndex(bool webmail) {
    std::vector<double> weights;
    for (const auto& s : kShapes) weights.push_back(webmail ? s.webmail : s.company);
    return WeightedIndex(weights);
}

// Two digits most of the time, else a year of birth or one to four digits.
std::string numberSuffix(RandomSource& random) {
    // The last branch can also give two digits, a quarter of the time, so they make up 0.5 + 0.2 /
    // 4 = 55 % of all suffixes; years take 30 %, and one, three and four digits 5 % each.
    const double u = random.unit();
    if (u < 0.5) return digits(random, 2);
    if (u < 0.8) return std::to_string(random.between(1950, 2008));
    return digits(random, random.between(1, 4));
}

// The word must not be empty. The cast to unsigned char is needed because std::toupper is
// undefined for negative char values.
std::string capitalised(std::string word) {
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

// Raises the first letter and each letter right after a '.', '_' or '-': "john.smith12" becomes
// "John.Smith12", while "jsmith" becomes "Jsmith", as nothing marks where the family name starts.
std::string capitalisedAtWords(std::string local) {
    bool start = true;
    for (char& c : local) {
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == '.' || c == '_' || c == '-';
    }
    return local;
}

}  // namespace

// Split once, on the first call, and kept until the program ends, so the returned reference can be
// held. Being a local static, the list is ready whenever it is asked for, whatever the order of
// initialisation.
const std::vector<std::string>& givenNames() {
    static const std::vector<std::string> names = wordsOf(kGivenNames);
    return names;
}

// Built on first use like givenNames; makeCompanyDomains needs it too, for domains that carry a
// family name.
const std::vector<std::string>& familyNames() {
    static const std::vector<std::string> names = wordsOf(kFamilyNames);
    return names;
}

// Members are initialised in the order the class declares them, and company_ reads
// companies_.size(), so companies_ has to be declared before it. Building the company list uses up
// many draws from random before the first address is made.
NameDomains::NameDomains(RandomSource& random)
    : companies_(makeCompanyDomains(random)),
      webmail_(weightsOf(kWebmail)),
      company_(zipfWeights(companies_.size(), kCompanyZipf)) {}

// Sets webmail to tell the caller which group the domain came from. The view points into
// kWebmail's literals or into companies_, so a company domain can be used only as long as this
// object lives.
std::string_view NameDomains::draw(RandomSource& random, bool& webmail) const {
    webmail = random.chance(kWebmailShare);
    if (webmail) return kWebmail[webmail_.draw(random)].name;
    return companies_[company_.draw(random)];
}

// Both shape tables are prepared here once, so making an address costs only a draw from one of
// them.
NameAddressMaker::NameAddressMaker(RandomSource& random)
    : domains_(random), webmailShapes_(shapeIndex(true)), companyShapes_(shapeIndex(false)) {}

// Draws the domain first, because its group decides which shape weights apply, then the shape and
// both names, even for shapes that use one name or none. With FDotLast, "anna", "smith" and
// "blue-river.de" the result is "a.smith@blue-river.de". Nothing here remembers earlier results,
// so the same address can come up again.
std::string NameAddressMaker::operator()(RandomSource& random) const {
    bool webmail = false;
    const std::string_view domain = domains_.draw(random, webmail);
    const Shape shape = kShapes[(webmail ? webmailShapes_ : companyShapes_).draw(random)].shape;
    const std::string& first = random.pick(givenNames());
    const std::string& last = random.pick(familyNames());
    std::string local;
    switch (shape) {
        case Shape::FirstDotLast:
            local = first + "." + last;
            break;
        case Shape::FLast:
            local = initial(first) + last;
            break;
        case Shape::FDotLast:
            // The brackets make "." + last a std::string before the char is added; without them
            // the char would be added to the literal's address.
            local = initial(first) + ("." + last);
            break;
        case Shape::FirstLast:
            local = first + last;
            break;
        case Shape::FirstUnderLast:
            local = first + "_" + last;
            break;
        case Shape::FirstDashLast:
            local = first + "-" + last;
            break;
        case Shape::LastDotFirst:
            local = last + "." + first;
            break;
        case Shape::LastF:
            local = last + initial(first);
            break;
        case Shape::FirstMDotLast:
            // The middle initial is a random letter, not taken from a name.
            local = first + "." + randomLetter(random) + "." + last;
            break;
        case Shape::Last:
            local = last;
            break;
        case Shape::First:
            local = first;
            break;
        case Shape::FirstL:
            local = first + initial(last);
            break;
        case Shape::FirstDigits:
            local = first + numberSuffix(random);
            break;
        case Shape::FirstDotLastDigits:
            local = first + "." + last + numberSuffix(random);
            break;
        case Shape::FirstLastDigits:
            local = first + last + numberSuffix(random);
            break;
        case Shape::FLastDigits:
            local = initial(first) + last + numberSuffix(random);
            break;
        case Shape::LastDigits:
            local = last + numberSuffix(random);
            break;
        case Shape::Role:
            local = random.pick(kRoles);
            break;
    }
    // Done before the "@" and domain are appended, so capitals appear only in the local part.
    // About 3 % of the addresses get them.
    if (random.chance(0.03)) local = capitalisedAtWords(std::move(local));
    local += '@';
    local += domain;
    return local;
}

// Reads a name from the local part: it splits at '.', '_' and '-', drops digits and capitalises
// each piece, so "john.m.smith12@..." gives "John M Smith". If the pieces do not show a full name,
// as in "jsmith" or "j.smith", a random name unrelated to the address is returned. An empty
// address also ends there, and one without "@" is read whole.
std::string displayNameOf(const std::string& address, RandomSource& random) {
    std::vector<std::string> words;
    std::string word;
    const std::string_view local = std::string_view(address).substr(0, address.find('@'));
    // Runs one step past the end, where a made-up '.' closes the last word the same way as a real
    // separator.
    for (std::size_t i = 0; i <= local.size(); ++i) {
        const char c = i < local.size() ? local[i] : '.';
        if (c == '.' || c == '_' || c == '-') {
            // A piece made of digits alone, or two separators in a row, leaves word empty;
            // capitalised must not get it.
            if (!word.empty()) words.push_back(capitalised(word));
            word.clear();
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // Only the first piece is checked for length, so "smith.j" still gives "Smith J", while
    // "j.smith" falls through to a random name.
    if (words.size() >= 2 && words.front().size() > 1) {
        std::string name = words.front();
        for (std::size_t i = 1; i < words.size(); ++i) name += " " + words[i];
        return name;
    }
    return capitalised(random.pick(givenNames())) + " " + capitalised(random.pick(familyNames()));
}

IdAddressMaker::IdAddressMaker(RandomSource& random) : domains_(random) {}

// Builds a name, a separator, an id and the domain, as in "anna.k.0r1xms@...". The counter next_
// moves on with each call, which is why this operator is not const. As idOf does not repeat an id
// within 36^6 numbers, the addresses of one maker differ for that long, even when name and domain
// are the same.
std::string IdAddressMaker::operator()(RandomSource& random) {
    bool webmail = false;
    const std::string_view domain = domains_.draw(random, webmail);
    const std::string& first = random.pick(givenNames());
    const std::string& last = random.pick(familyNames());
    std::string local;
    const double shape = random.unit();
    if (shape < 0.30) {
        local = first + "." + initial(last);  // anna.k
    } else if (shape < 0.50) {
        local = initial(first) + last;  // jsmith
    } else if (shape < 0.65) {
        local = first;
    } else if (shape < 0.80) {
        local = first + "." + last;
    } else if (shape < 0.90) {
        local = last + "." + initial(first);
    } else {
        // Brackets as in NameAddressMaker: the char has to meet a std::string, not a literal.
        local = initial(first) + ("." + last);
    }
    // Either separator is one character long; withoutId counts on that when it cuts the id off.
    local += random.chance(0.85) ? "." : "_";
    local += idOf(next_++);
    local += '@';
    local += domain;
    return local;
}

// Turns a running number into an id that looks random but needs no record of ids already used.
// kIds has to be 36 to the power of kIdLength, so that each value fits the id's digits exactly.
// With six digits, 0 gives "gc0uy9"; 1 gives 2222222212 mod 36^6 = 45439876, which is "0r1xms".
std::string IdAddressMaker::idOf(std::uint64_t n) {
    // n -> (a n + b) mod 36^6 with a prime to 36 visits every id once, in a scattered order.
    constexpr std::uint64_t kIds = 2'176'782'336;  // 36^6
    // The factor is odd and its digits add up to 46, so it shares no divisor with 36. The product
    // stays within 64 bits for every n below kIds, so no wrap-around disturbs the sequence in that
    // range.
    std::uint64_t x = (n * 1'234'567'891 + 987'654'321) % kIds;
    std::string id(kIdLength, '0');
    // Fills in the base 36 digits from the last to the first. It always runs through all places,
    // so small values keep their leading zeros and the length never varies.
    for (std::size_t i = kIdLength; i-- > 0; x /= 36) {
        id[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[x % 36];
    }
    return id;
}

// Cuts the id and the separator before it out of an address: in "anna.k.0r1xms@..." the "@" is at
// 13, so the first 13 - 6 - 1 = 6 characters stay and "anna.k@..." is left. It goes by position
// and does not check that an id is there, so it suits only addresses made by this class.
std::string IdAddressMaker::withoutId(const std::string& address) {
    const auto at = address.find('@');
    // An address without "@", or with too little before it, is returned unchanged; otherwise the
    // unsigned subtraction below would wrap around.
    if (at == std::string::npos || at < kIdLength + 1) return address;
    return address.substr(0, at - kIdLength - 1) + address.substr(at);
}

}  // namespace quarnel::bench
