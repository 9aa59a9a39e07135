/*
 * Checks that the sprite, animator, prefab, dungeon map and effect names written in the content
 * lead to something that exists, and gathers one message per mistake. CheckAssetAddresses runs the
 * sections in turn and appends to a single error list, so one mistake does not hide the next.
 * Sprites answers the sprite lookups from the atlas manifest and the loose PNG files, while the
 * recursive helpers collect names from nested documents together with their JSON paths. Tables and
 * documents that do not read are mostly skipped here, and effect documents are followed on to the
 * impacts they name.
 */
#include "AssetAddressCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationJson.h"

namespace cb::content {

namespace {

// The table columns that name an icon, the column whose code stands in for a blank cell, and
// the atlas key the game looks the icon up in ("Common/" + key).
struct IconColumn {
    const char* sheet;
    // Also printed in the message, so that the row can be found by its code as well as its number.
    const char* key;
    const char* column;
    const char* atlas;
};
constexpr std::array<IconColumn, 6> kIconColumns{{
    {"Card", "CardCode", "IconKey", "Common/Card"},
    {"Buff", "CodeName", "IconKey", "Common/Buff"},
    {"Relics", "CodeName", "IconKey", "Common/Relic"},
    {"Buddy", "CodeName", "Icon", "Common/Buddy"},
    {"Booty", "CodeName", "IconKey", "Common/Booty"},
    {"ServerItem", "CodeName", "IconKey", "Common/Currency"},
}};

// The creatures' animator addresses: animator documents ("Buddy/Kitsu" is content/Buddy/Kitsu.json).
constexpr std::array<std::array<const char*, 3>, 2> kAnimatorColumns{{{"Buddy", "CodeName", "AnimatorAddress"},
                                                                     {"Spirit", "CodeName", "AnimatorAddress"}}};

// A missing file and malformed JSON both give nullopt: with exceptions turned off, the parser
// returns a discarded value instead of throwing. A caller that must tell the two apart has to test
// for the file itself.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(s.str(), nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

// Addresses are joined to the content root, and joining a path that starts with '/' would replace
// the root, while ".." could climb out of it. The ".." test looks at the whole text, so a name
// such as "a..b" is refused too.
bool SafeAddress(const std::string& a) { return !a.empty() && a.front() != '/' && a.find("..") == std::string::npos; }

// A sprite exists if an atlas of the manifest holds it or if a PNG lies at its address under the
// content root. The atlas names are collected once; the files are looked up on each miss.
class Sprites {
public:
    Sprites(const std::filesystem::path& root, const IconManifest& manifest) : root_(root) {
        // Atlas address and sprite name are joined as the content writes them: atlas "Common/Card"
        // with sprite "Slash" is stored as "Common/Card/Slash".
        for (const IconManifest::Atlas& a : manifest.atlases)
            for (const IconManifest::Sprite& s : a.sprites) atlasSprites_.insert(a.address + "/" + s.name);
    }
    bool Has(const std::string& address) const {
        if (!SafeAddress(address)) return false;
        return atlasSprites_.count(address) > 0 || std::filesystem::is_regular_file(root_ / (address + ".png"));
    }

private:
    std::filesystem::path root_;
    std::set<std::string> atlasSprites_;
};

// A missing column, a null and a number all read as an empty string, so callers need only one test
// for "nothing named here".
std::string Text(const nlohmann::json& row, const char* column) {
    auto it = row.find(column);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Every "sprite" member of a prefab document, with its JSON path.
void PrefabSprites(const nlohmann::json& node, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    if (node.is_object()) {
        for (const auto& [k, v] : node.items()) {
            // For {"children":[{"sprite":"Common/Buff/Burn"}]} this yields the path
            // "/children/0/sprite". A "sprite" member that is an object or array is searched like
            // any other, and an empty string adds nothing.
            if (k == "sprite" && v.is_string() && !v.get<std::string>().empty()) out.emplace_back(path + "/" + k, v.get<std::string>());
            else PrefabSprites(v, path + "/" + k, out);
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) PrefabSprites(node[i], fmt::format("{}/{}", path, i), out);
    }
}

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, which a plain char above 127 can have; hence
    // the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The dungeon codes of the tables against the map graphs of Maps/: a lobby dungeon floor plays
// the authored graph its DungeonCode names, so that graph must exist; a campaign chapter without
// a graph is generated (its encounter groups are the content builder's to check), but a code
// that names a graph in another letter case would be generated in place of the authored map.
void CheckDungeonCodes(const std::filesystem::path& contentRoot, AddressCheck& check) {
    std::set<std::string> maps;                   // the code of each Maps/ graph
    std::map<std::string, std::string> lowerMaps;  // the same by its lower-case spelling
    std::error_code ec;
    // Only files directly in Maps/ count. If the folder cannot be opened, the error code ends the
    // loop at once and the set stays empty, so every floor row below is then reported.
    for (std::filesystem::directory_iterator it(contentRoot / "Maps", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") {
            maps.insert(it->path().stem().string());
            // If two files differ only in letter case, the later one takes this entry; an exact
            // spelling is still found through the other set.
            lowerMaps[Lower(it->path().stem().string())] = it->path().stem().string();
        }
    // The graph a code names: itself, the graph it names in another letter case, or none.
    auto graph = [&](const std::string& code) -> const std::string* {
        // The exact spelling is tried first. With Maps/Cave.json, "Cave" gives "Cave", "cave" also
        // gives "Cave" and so differs from the code asked for, and "Lake" gives null. The pointer
        // leads into the containers above, which must not change while it is in use.
        if (const auto exact = maps.find(code); exact != maps.end()) return &*exact;
        const auto it = lowerMaps.find(Lower(code));
        return it == lowerMaps.end() ? nullptr : &it->second;
    };
    auto misnamed = [](const std::string& code, const std::string& map) { return fmt::format("\"{}\" names no dungeon map (the map is \"Maps/{}\")", code, map); };

    if (const auto floors = ReadJson(contentRoot / "tables/LobbyDungeonFloor.json"); floors && floors->is_array()) {
        for (size_t i = 0; i < floors->size(); ++i) {
            const nlohmann::json& row = (*floors)[i];
            if (!row.is_object()) continue;
            const std::string code = Text(row, "DungeonCode");
            // Rows are numbered from 1. The Id is dumped as JSON, so a number, a string or a
            // missing Id (null) can all be printed.
            const std::string where = fmt::format("tables/LobbyDungeonFloor.json: row {} (Id {}), column \"DungeonCode\"", i + 1, row.value("Id", nlohmann::json()).dump());
            const std::string* map = graph(code);
            // A blank or non-text DungeonCode arrives here as an empty code and is reported as a
            // missing map as well.
            if (!map) check.errors.push_back(fmt::format("{}: no dungeon map \"Maps/{}\"", where, code));
            else if (*map != code) check.errors.push_back(fmt::format("{}: {}", where, misnamed(code, *map)));
        }
    }
    if (const auto campaigns = ReadJson(contentRoot / "tables/Campaign.json"); campaigns && campaigns->is_array()) {
        for (size_t i = 0; i < campaigns->size(); ++i) {
            const nlohmann::json& row = (*campaigns)[i];
            if (!row.is_object()) continue;
            std::stringstream cell(Text(row, "DungeonCodes"));
            for (std::string code; std::getline(cell, code, ',');) {
                // Trims the blanks around each code: "Cave, Lake " splits into "Cave" and " Lake
                // ", and the second becomes "Lake". For a piece of blanks only, the first search
                // finds nothing and everything is erased; the next line then erases from position
                // 0 of an empty string, which is harmless.
                code.erase(0, code.find_first_not_of(" \t"));
                code.erase(code.find_last_not_of(" \t") + 1);
                const std::string* map = code.empty() ? nullptr : graph(code);
                // A code with no graph in any letter case is passed over, unlike in the floors
                // table; only a spelling that differs from its map is an error.
                if (map && *map != code)
                    check.errors.push_back(fmt::format("tables/Campaign.json: row {} ({}), column \"DungeonCodes\": {}", i + 1,
                                                       Text(row, "CampaignCodeName"), misnamed(code, *map)));
            }
        }
    }
}

// The effect keys the content names: a card's use effect, an enemy attack's effect key, an
// effect's impact. Each is a document content/effects/<key>.json of a known kind.
constexpr std::array<const char*, 4> kEffectKinds{"Instant", "Projectile", "Attach", "Timeline"};

// Walks the whole document, noting an object's own key before those of its children. A key under
// the first element of "nodes" gets the path "/nodes/0/EffectKey". Empty keys are left out, and an
// "EffectKey" that is not text is not searched further.
void GraphEffectKeys(const nlohmann::json& node, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    if (node.is_object()) {
        const auto key = node.find("EffectKey");
        if (key != node.end() && key->is_string() && !key->get<std::string>().empty()) out.emplace_back(path + "/EffectKey", key->get<std::string>());
        for (const auto& [k, v] : node.items())
            if (k != "EffectKey") GraphEffectKeys(v, path + "/" + k, out);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) GraphEffectKeys(node[i], fmt::format("{}/{}", path, i), out);
    }
}

// Why the key's effect document does not resolve, or empty.
std::string EffectProblem(const std::filesystem::path& root, const std::string& key, std::string* impact) {
    // Effect documents lie directly in effects/, so a key with a slash cannot name one.
    if (!SafeAddress(key) || key.find('/') != std::string::npos) return "not an effect key";
    const auto doc = ReadJson(root / "effects" / (key + ".json"));
    // ReadJson gives nullopt for an absent and for a malformed document alike; this test separates
    // the two so that each gets its own message.
    if (!std::filesystem::is_regular_file(root / "effects" / (key + ".json"))) return "no effect document";
    if (!doc || !doc->is_object()) return "its effect document does not read";
    const std::string kind = doc->value("kind", "");
    if (std::find(kEffectKinds.begin(), kEffectKinds.end(), kind) == kEffectKinds.end())
        return fmt::format("its effect document has no known kind (\"{}\")", kind);
    // Reached only by a document of a known kind. In every other case the caller's string keeps
    // its value, so it must be passed in empty.
    if (impact && doc->contains("projectile") && (*doc)["projectile"].is_object()) *impact = (*doc)["projectile"].value("impact", "");
    return {};
}

}  // namespace

AddressCheck CheckAssetAddresses(const std::filesystem::path& contentRoot, const IconManifest& manifest) {
    AddressCheck check;
    const Sprites sprites(contentRoot, manifest);

    for (const IconColumn& c : kIconColumns) {
        const std::string file = fmt::format("tables/{}.json", c.sheet);
        const auto rows = ReadJson(contentRoot / file);
        if (!rows || !rows->is_array()) continue;  // the content builder reports unreadable tables
        for (size_t i = 0; i < rows->size(); ++i) {
            const nlohmann::json& row = (*rows)[i];
            if (!row.is_object()) continue;
            const std::string code = Text(row, c.key);
            std::string name = Text(row, c.column);
            // A Card row with CardCode "Slash" and a blank IconKey is looked up as
            // "Common/Card/Slash", then as "Common/Card/Slash_0". If the code is blank too, there
            // is nothing to look up and the row is skipped.
            if (name.empty()) name = code;
            if (name.empty()) continue;
            // The game takes the name, then the name with "_0" (the first of a numbered set).
            const std::string address = fmt::format("{}/{}", c.atlas, name);
            if (sprites.Has(address) || sprites.Has(address + "_0")) continue;
            check.errors.push_back(fmt::format("{}: row {} ({}), column \"{}\": no sprite \"{}\"", file, i + 1, code, c.column, address));
        }
    }
    // Addresses whose document has already been parsed. Several rows may share an animator, and
    // its mistakes should be listed once.
    std::set<std::string> animatorsRead;
    for (const auto& [sheet, key, column] : kAnimatorColumns) {
        const std::string file = fmt::format("tables/{}.json", sheet);
        const auto rows = ReadJson(contentRoot / file);
        if (!rows || !rows->is_array()) continue;
        for (size_t i = 0; i < rows->size(); ++i) {
            const std::string address = (*rows)[i].is_object() ? Text((*rows)[i], column) : std::string();
            if (address.empty()) continue;
            const std::string document = address + ".json";
            // Comes before the once-only test, so a missing document is reported for each row that
            // names it.
            if (!SafeAddress(address) || !std::filesystem::is_regular_file(contentRoot / document)) {
                check.errors.push_back(fmt::format("{}: row {} ({}), column \"{}\": no animator document \"{}\"", file, i + 1,
                                                   Text((*rows)[i], key), column, address));
                continue;
            }
            if (!animatorsRead.insert(address).second) continue;
            std::ifstream in(contentRoot / document, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // The animation reader judges the document first; if it refuses, its message is passed
            // on and the sprites are not searched.
            auto controller = platform::anim::ParseController(text.str(), document);
            if (!controller.Ok()) {
                check.errors.push_back(controller.Error);
                continue;
            }
            // The sprites its clips show must ship too.
            const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
            if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) continue;
            for (size_t c = 0; c < doc["clips"].size(); ++c) {
                const nlohmann::json& curves = doc["clips"][c].value("curves", nlohmann::json::array());
                for (size_t k = 0; k < curves.size(); ++k) {
                    if (!curves[k].is_object() || curves[k].value("property", "") != "sprite" || !curves[k].contains("keys")) continue;
                    // A key counts only as an array of two whose second element is a filled
                    // string, the sprite's address. A missing sprite in the third curve of the
                    // first clip is reported at "/clips/0/curves/2".
                    for (const nlohmann::json& key : curves[k]["keys"])
                        if (key.is_array() && key.size() == 2 && key[1].is_string() && !key[1].get<std::string>().empty() &&
                            !sprites.Has(key[1].get<std::string>()))
                            check.errors.push_back(fmt::format("{}: /clips/{}/curves/{}: no sprite \"{}\"", document, c, k, key[1].get<std::string>()));
                }
            }
        }
    }

    if (const auto rooms = ReadJson(contentRoot / "config/RoomIconConfig.json"); rooms && rooms->contains("_entries") && (*rooms)["_entries"].is_array()) {
        const nlohmann::json& entries = (*rooms)["_entries"];
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].is_object() || !entries[i].contains("Icons") || !entries[i]["Icons"].is_object()) continue;
            for (const auto& [state, address] : entries[i]["Icons"].items()) {
                // Here the address must match as written: there is no code to stand in for a blank
                // and no second try with "_0".
                if (!address.is_string() || address.get<std::string>().empty() || sprites.Has(address.get<std::string>())) continue;
                check.errors.push_back(fmt::format("config/RoomIconConfig.json: _entries[{}].Icons.{}: no sprite \"{}\"", i, state,
                                                   address.get<std::string>()));
            }
        }
    }
    if (const auto creatures = ReadJson(contentRoot / "config/CreaturePrefabConfig.json"); creatures && creatures->is_object()) {
        for (const auto& [member, ref] : creatures->items()) {
            // Every filled text member of this object is taken for a prefab address, whatever its
            // name, so a text member added for another purpose would be reported.
            if (!ref.is_string() || ref.get<std::string>().empty()) continue;
            const std::string address = ref.get<std::string>();
            if (SafeAddress(address) && std::filesystem::is_regular_file(contentRoot / (address + ".json"))) continue;
            check.errors.push_back(fmt::format("config/CreaturePrefabConfig.json: {}: no prefab document \"{}\"", member, address));
        }
    }

    CheckDungeonCodes(contentRoot, check);

    for (const char* folder : {"Samples", "Common", "Title"}) {
        const std::filesystem::path dir = contentRoot / folder;
        // A folder that does not exist is no mistake. Only the files directly in it are read, and
        // they are sorted because the directory gives them in no fixed order.
        if (!std::filesystem::is_directory(dir)) continue;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& f : files) {
            const auto doc = ReadJson(f);
            if (!doc) continue;  // the prefab lint reports unreadable documents
            std::vector<std::pair<std::string, std::string>> named;
            PrefabSprites(*doc, "", named);
            for (const auto& [path, address] : named)
                if (!sprites.Has(address))
                    check.errors.push_back(fmt::format("{}/{}: {}: no sprite \"{}\"", folder, f.filename().string(), path, address));
        }
    }
    // Every effect named resolves to its document.
    {
        // A work list: it is filled from the cards and then the documents of three folders, and
        // the loop below adds the impacts it finds to its end.
        std::vector<std::pair<std::string, std::string>> named;  // where, key
        if (const auto cards = ReadJson(contentRoot / "tables/Card.json"); cards && cards->is_array())
            for (size_t i = 0; i < cards->size(); ++i)
                if ((*cards)[i].is_object() && !Text((*cards)[i], "UseEffectRef").empty())
                    named.emplace_back(fmt::format("tables/Card.json: row {} ({}), column \"UseEffectRef\"", i + 1, Text((*cards)[i], "CardCode")),
                                       Text((*cards)[i], "UseEffectRef"));
        for (const char* folder : {"Common", "Maps", "Samples"}) {
            const std::filesystem::path dir = contentRoot / folder;
            if (!std::filesystem::is_directory(dir)) continue;
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const std::filesystem::path& f : files) {
                const auto doc = ReadJson(f);
                if (!doc) continue;
                std::vector<std::pair<std::string, std::string>> keys;
                GraphEffectKeys(*doc, "", keys);
                for (const auto& [path, key] : keys) named.emplace_back(fmt::format("{}/{}: {}", folder, f.filename().string(), path), key);
            }
        }
        std::set<std::string> seen;
        // The list grows during the loop, so it is walked by index and its size is read anew each
        // time; iterators would not survive the growth.
        for (size_t i = 0; i < named.size(); ++i) {
            // A copy, not a reference: adding to the list below may move its elements while both
            // strings are still needed.
            const auto [where, key] = named[i];
            std::string impact;
            const std::string problem = EffectProblem(contentRoot, key, &impact);
            if (!problem.empty()) {
                check.errors.push_back(fmt::format("{}: effect \"{}\": {} (effects/{}.json)", where, key, problem, key));
                continue;
            }
            // Each document passes its impact on once, which also ends circles. If A names B as
            // its impact and B names A, the list grows to A, B, A; the second A is already in the
            // set and adds nothing. A key with a problem is not entered, so it is reported at
            // every place that names it.
            if (!impact.empty() && seen.insert(key).second) named.emplace_back(fmt::format("effects/{}.json: /projectile/impact", key), impact);
        }
    }
    return check;
}


}  // namespace cb::content
