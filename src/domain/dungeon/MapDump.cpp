/*
 * Turns a map into text in two ways: an exact dump with one line per node, for comparing maps, and
 * a letter picture for reading. The hash is taken over the bytes of the dump, so any change to its
 * wording, spacing or order also changes every hash, while the picture can change without touching
 * them. Both walk the map's nodes read-only and keep no state between calls.
 */
#include "domain/dungeon/MapDump.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace cb::domain::MapDump {
namespace {

char Letter(MapRoomType type) {
    switch (type) {
        case MapRoomType::Monster: return 'M';
        case MapRoomType::Elite: return 'E';
        case MapRoomType::Rest: return 'R';
        case MapRoomType::Shop: return 'S';
        case MapRoomType::Treasure: return 'T';
        case MapRoomType::Mystery: return '?';
        case MapRoomType::Boss: return 'B';
        case MapRoomType::Start: return '@';
    }
    return '#';
}

// A type without a name is written as its number, so two unnamed types still give different dumps.
std::string TypeName(MapRoomType type) {
    const auto name = ToString(type);
    return name.empty() ? std::to_string(static_cast<int32_t>(type)) : std::string(name);
}

template <typename List>
std::string Join(const List& list) {
    std::string out;
    for (const auto v : list) {
        if (!out.empty()) out += ',';
        out += std::to_string(v);
    }
    return out;
}

}  // namespace

std::string Canonical(const DungeonMap& map) {
    std::string out = "generator " + std::to_string(map.GeneratorVersion()) + " seeds " + std::to_string(map.MapSeed()) +
                      " " + std::to_string(map.EncounterSeed()) + "\n";
    for (const auto& n : map.Nodes()) {
        out += std::to_string(n->Id()) + " " + std::to_string(n->GridX()) + "," + std::to_string(n->GridY()) + " " +
               TypeName(n->RoomType());
        if (n->ResolvedType()) out += ">" + TypeName(*n->ResolvedType());
        if (!n->CanBeModified()) out += " fixed";
        // Routes and connections are written in the order the map returns them, so reordering
        // alone changes the hash.
        out += " r" + Join(n->InRoutes()) + " ->" + Join(n->Connections()) + "\n";
    }
    return out;
}

uint64_t Hash(const DungeonMap& map) {
    uint64_t h = 14695981039346656037ull;
    // Reading bytes as unsigned keeps values above 127 from sign-extending into the upper bits of
    // h.
    for (const unsigned char c : Canonical(map)) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Picture(const DungeonMap& map) {
    if (map.Nodes().empty()) return "(empty map)\n";
    int32_t minY = INT32_MAX, maxY = INT32_MIN, minX = INT32_MAX, maxX = INT32_MIN;
    for (const auto& n : map.Nodes()) {
        minY = std::min(minY, n->GridY());
        maxY = std::max(maxY, n->GridY());
        minX = std::min(minX, n->GridX());
        maxX = std::max(maxX, n->GridX());
    }
    const int32_t width = maxX - minX + 1;
    // Four characters per grid column, counted from the leftmost used one: with minX 2, a room at
    // x 4 starts at 8.
    auto column = [&](const MapNode& n) { return static_cast<size_t>(4 * (n.GridX() - minX)); };
    std::map<int32_t, std::vector<const MapNode*>> rows;
    for (const auto& n : map.Nodes()) rows[n->GridY()].push_back(n.get());

    std::string out;
    // A row without rooms still prints, as its label alone, because rows[y] creates an empty
    // entry.
    for (int32_t y = maxY; y >= minY; --y) {
        // Edges from row y-1 up into row y.
        if (y < maxY) {
            std::string line(static_cast<size_t>(4 * width), ' ');
            std::vector<std::string> long_;
            for (const MapNode* from : rows[y]) {
                for (const int32_t childId : from->Connections()) {
                    const MapNode* to = map.GetNode(childId);
                    // Only connections into the next row up are drawn; that row has already been
                    // printed above this line.
                    if (to == nullptr || to->GridY() != y + 1) continue;
                    const int32_t dx = to->GridX() - from->GridX();
                    const size_t at = column(*from);
                    // A slash sits halfway to the neighbouring column. at - 2 stays inside the
                    // line because a target one column to the left means at is 4 or more.
                    char& mark = dx == 0 ? line[at] : dx == 1 ? line[at + 2] : dx == -1 ? line[at - 2] : line[at];
                    const char want = dx == 0 ? '|' : dx == 1 ? '/' : '\\';
                    if (dx < -1 || dx > 1) {
                        long_.push_back(std::to_string(from->Id()) + "->" + std::to_string(to->Id()));
                    } else {
                        // Rooms in columns 0 and 1 that connect to each other's column both mark
                        // position 2, one with / and one with \, which gives X.
                        mark = mark == ' ' || mark == want ? want : 'X';
                    }
                }
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += "     " + line;
            if (!long_.empty()) {
                out += "   (";
                for (size_t i = 0; i < long_.size(); ++i) out += (i ? " " : "") + long_[i];
                out += ")";
            }
            out += "\n";
        }
        std::string line(static_cast<size_t>(4 * width), ' ');
        for (const MapNode* n : rows[y]) {
            const size_t at = column(*n);
            line[at] = Letter(n->RoomType());
            if (n->RoomType() == MapRoomType::Mystery && n->ResolvedType() && *n->ResolvedType() != MapRoomType::Mystery) {
                line[at + 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(Letter(*n->ResolvedType()))));
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Labels are padded to three characters plus two spaces, matching the five spaces that
        // start an edge line.
        std::string label = std::to_string(y);
        out += std::string(label.size() < 3 ? 3 - label.size() : 0, ' ') + label + "  " + line + "\n";
    }
    return out;
}

}  // namespace cb::domain::MapDump
