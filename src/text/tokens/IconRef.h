#pragma once
// An icon named by its atlas and its name in that atlas ("Currency" / "Coin"); the icon port
// turns it into an image when something is drawn.

#include <string>

namespace cb::text {

struct IconRef {
    std::string Atlas;
    std::string Name;

    bool operator==(const IconRef&) const = default;
    // "Atlas/Name".
    std::string ToString() const { return Atlas + "/" + Name; }
};

}  // namespace cb::text
