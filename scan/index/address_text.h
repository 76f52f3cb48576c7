#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/index/address_runs.h"

namespace quarnel {

// Where the address tries read an address they hold, by the number its cells keep (its name).
// Usually the name is the offset of the address's "@" in one text. A repeat shard holds no text
// of its own addresses: they lie in the results text, or, until the run's thread has placed
// them there, in a small text of the shard's, and the shard maps its names itself (Map).
class AddressText {
public:
    // An address's "@": at text[at].
    struct At {
        std::string_view text;
        std::size_t at;
    };
    class Map {
    public:
        virtual At locate(std::uint32_t name) const = 0;

    protected:
        ~Map() = default;
    };

    explicit AddressText(std::string_view text) : text_(text) {}
    explicit AddressText(const Map& map) : map_(&map) {}

    At locate(std::uint32_t name) const {
        return map_ == nullptr ? At{text_, name} : map_->locate(name);
    }

    std::string_view localOf(std::uint32_t name) const {
        const At a = locate(name);
        return quarnel::localOf(a.text, a.at);
    }
    std::string_view domainOf(std::uint32_t name) const {
        const At a = locate(name);
        return quarnel::domainOf(a.text, a.at);
    }
    // The first size characters after the "@" (fewer where the text ends).
    std::string_view right(std::uint32_t name, std::size_t size) const {
        const At a = locate(name);
        return a.text.substr(a.at + 1, size);
    }
    // Whether the local part ends in suffix. A shorter local part fails on the character before
    // it, which is no address character: so a leaf, which names the one local part below it, is
    // checked here for the rest of a piece.
    bool endsIn(std::uint32_t name, std::string_view suffix) const {
        const At a = locate(name);
        return a.at >= suffix.size() &&
               a.text.compare(a.at - suffix.size(), suffix.size(), suffix) == 0;
    }

private:
    std::string_view text_;
    const Map* map_ = nullptr;
};

}  // namespace quarnel
