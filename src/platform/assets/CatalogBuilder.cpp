/*
 * Turns the files of a content folder, and the atlases and sounds of a built folder, into catalog
 * entries and checks the references between them. The paths are gathered and sorted, then each
 * suffix decides kind and address; aliases, labels, scenes and resources follow, and only then is
 * the catalog filled. The prefab check comes last because it looks addresses up in the filled
 * catalog. Most mistakes are collected and the work goes on, so one run can report many. A labels
 * file that cannot be parsed or is no object ends the run early, with the catalog still empty.
 */
#include "platform/assets/CatalogBuilder.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/assets/JsonLines.h"

namespace cb::platform::assets {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr std::string_view LabelsFile = "labels.json";

// A file that cannot be opened reads as an empty string, which the JSON parses below then treat as
// malformed.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool EndsWith(std::string_view s, std::string_view suffix) { return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix; }

// The file must end with the suffix: only its length is used here, and a file shorter than the
// suffix would make the subtraction wrap.
std::string Stem(std::string_view file, std::string_view suffix) { return std::string(file.substr(0, file.size() - suffix.size())); }

// Every "prefab" and "sprite" value of a prefab document, with their lines.
void CollectAddresses(const Json& node, std::vector<std::pair<std::string, std::string>>& out) {
    if (node.is_object()) {
        for (const auto& [key, v] : node.items()) {
            // Only a string under these keys counts as an address. A "prefab" that holds an object
            // or array is searched like any other member, so nested references are found at every
            // depth.
            if ((key == "prefab" || key == "sprite") && v.is_string()) out.emplace_back(key, v.get<std::string>());
            else CollectAddresses(v, out);
        }
    } else if (node.is_array()) {
        for (const Json& v : node) CollectAddresses(v, out);
    }
}

int LineOfString(std::string_view text, std::string_view value) {
    const std::string quoted = "\"" + std::string(value) + "\"";
    const size_t at = text.find(quoted);
    return at == std::string_view::npos ? 1 : LineOfOffset(text, at);
}

}  // namespace

CatalogBuild BuildContentCatalog(const fs::path& contentRoot, const std::vector<std::string>& prefabFolders, const fs::path& builtRoot) {
    CatalogBuild out;
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads report a listing failure through ec instead of throwing. The loop
    // then stops, the failure becomes an error, and the files found so far are still processed.
    for (fs::recursive_directory_iterator it(contentRoot, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string rel = fs::relative(it->path(), contentRoot).generic_string();
        // The paths are relative to the root, so only top-level folders and files of these names
        // are left out; "Ui/text/a.json" stays in.
        if (rel.starts_with("tables/") || rel.starts_with("text/") || rel == "version.json" || rel == LabelsFile) continue;
        files.push_back(rel);
    }
    if (ec) out.errors.push_back(contentRoot.string() + ": cannot be listed");
    // The atlases and sounds the content build made, which ship at the same place in the built folder.
    std::set<std::string> built;
    if (!builtRoot.empty()) {
        std::error_code bec;
        for (fs::recursive_directory_iterator it(builtRoot, bec), end; !bec && it != end; it.increment(bec)) {
            if (!it->is_regular_file()) continue;
            const std::string rel = fs::relative(it->path(), builtRoot).generic_string();
            // A file of the content folder wins over a built one at the same relative path.
            if (!(EndsWith(rel, ".atlas.json") || EndsWith(rel, ".ogg")) || std::find(files.begin(), files.end(), rel) != files.end()) continue;
            files.push_back(rel);
            built.insert(rel);
        }
        if (bec) out.errors.push_back(builtRoot.string() + ": cannot be listed");
    }
    // Directory iteration has no fixed order; sorting makes the order of entries and messages the
    // same on every run.
    std::sort(files.begin(), files.end());

    // Atlas textures are part of their atlas.
    std::set<std::string> atlasTextures;
    // All atlases are read before any entry is made, since a texture can sort ahead of its atlas:
    // "A.png" comes before "Z.atlas.json".
    for (const std::string& f : files)
        if (EndsWith(f, ".atlas.json")) {
            // Parsing without exceptions turns a malformed atlas into a discarded value, which is
            // no object. Its texture is then not recorded here and becomes a sprite entry. For a
            // valid "Ui/Icons.atlas.json" with texture "Icons.png", "Ui/Icons.png" is recorded.
            const Json doc = Json::parse(ReadText((built.count(f) ? builtRoot : contentRoot) / f), nullptr, false);
            if (doc.is_object() && doc.contains("texture") && doc["texture"].is_string())
                atlasTextures.insert((fs::path(f).parent_path() / doc["texture"].get<std::string>()).generic_string());
        }

    std::vector<CatalogEntry> entries;
    for (const std::string& f : files) {
        CatalogEntry e;
        e.file = f;
        const std::string top = f.substr(0, f.find('/'));
        // This test must stay ahead of the ".json" one, which would match atlas files too.
        if (EndsWith(f, ".atlas.json")) {
            e.kind = AssetKind::Atlas;
            e.address = Stem(f, ".atlas.json");
        } else if (EndsWith(f, ".png")) {
            if (atlasTextures.count(f)) continue;
            e.kind = AssetKind::Sprite;
            e.address = Stem(f, ".png");
        } else if (EndsWith(f, ".wav") || EndsWith(f, ".ogg")) {
            e.kind = AssetKind::Audio;
            e.address = Stem(f, ".wav");
            if (EndsWith(f, ".ogg")) e.address = Stem(f, ".ogg");
        } else if (EndsWith(f, ".json")) {
            // The first path part decides: with "Cards" as a prefab folder,
            // "Cards/Small/Gold.json" is a prefab as well. A file at the root has no folder and is
            // a document.
            const bool prefab = f.find('/') != std::string::npos && std::find(prefabFolders.begin(), prefabFolders.end(), top) != prefabFolders.end();
            e.kind = prefab ? AssetKind::Prefab : AssetKind::Document;
            e.address = Stem(f, ".json");
        } else {
            continue;
        }
        entries.push_back(std::move(e));
    }
    // The configuration assets answer to "Common/<key>" as well.
    std::set<std::string> addresses;
    for (const CatalogEntry& e : entries) addresses.insert(e.address);
    // Aliases are gathered apart because adding to entries inside the loop would invalidate its
    // iterators.
    std::vector<CatalogEntry> aliases;
    for (const CatalogEntry& e : entries)
        if (e.kind == AssetKind::Document && e.address.starts_with("config/") && e.address.find('/', 7) == std::string::npos) {
            // 7 is the length of "config/", so "config/Tuning" gives "Common/Tuning", while
            // "config/a/b" has a further slash and gets no alias. An entry of any kind already at
            // that address keeps it.
            const std::string alias = "Common/" + e.address.substr(7);
            if (!addresses.count(alias)) aliases.push_back({alias, AssetKind::Document, e.file, {}});
        }
    for (CatalogEntry& a : aliases) entries.push_back(std::move(a));

    // labels.json
    const fs::path labelsPath = contentRoot / LabelsFile;
    if (fs::exists(labelsPath)) {
        const std::string text = ReadText(labelsPath);
        const std::string file(LabelsFile);
        Json doc;
        try {
            doc = Json::parse(text);
        } catch (const Json::parse_error& e) {
            out.errors.push_back(fmt::format("{}: line {}: not JSON", file, LineOfOffset(text, e.byte == 0 ? 0 : e.byte - 1)));
            return out;
        }
        if (!doc.is_object()) {
            out.errors.push_back(file + ": line 1: not an object");
            return out;
        }
        // Json iterates members in sorted order, so "labels" is handled before "resources" and
        // "scenes" wherever they stand in the file. Labels can thus name file entries and aliases,
        // but not addresses those two members add.
        for (const auto& [key, v] : doc.items()) {
            const int line = LineOfString(text, key);
            if (key == "labels" && v.is_object()) {
                for (const auto& [label, list] : v.items()) {
                    const int at = LineOfString(text, label);
                    if (!list.is_array()) {
                        out.errors.push_back(fmt::format("{}: line {}: label \"{}\" is not a list of addresses", file, at, label));
                        continue;
                    }
                    for (const Json& a : list) {
                        if (!a.is_string()) {
                            out.errors.push_back(fmt::format("{}: line {}: label \"{}\" lists something that is no address", file, at, label));
                            continue;
                        }
                        const std::string address = a.get<std::string>();
                        auto entry = std::find_if(entries.begin(), entries.end(), [&](const CatalogEntry& e) { return e.address == address; });
                        if (entry == entries.end())
                            out.errors.push_back(fmt::format("{}: line {}: label \"{}\": no asset at \"{}\"", file, LineOfString(text, address), label, address));
                        else if (std::find(entry->labels.begin(), entry->labels.end(), label) == entry->labels.end())
                            entry->labels.push_back(label);
                    }
                }
            } else if (key == "scenes" && v.is_array()) {
                for (const Json& s : v) {
                    if (!s.is_string() || s.get<std::string>().empty()) {
                        out.errors.push_back(fmt::format("{}: line {}: a scene is not an address", file, line));
                        continue;
                    }
                    // A scene has no file behind it, so its file stays empty.
                    entries.push_back({s.get<std::string>(), AssetKind::Scene, "", {}});
                }
            } else if (key == "resources" && v.is_object()) {
                for (const auto& [name, f] : v.items()) {
                    const int at = LineOfString(text, name);
                    // The type test must come first, because get throws on a value that is no
                    // string; the path rule is applied before the disk is asked.
                    if (!f.is_string() || !IsSafeRelativePath(f.get<std::string>()) || !fs::is_regular_file(contentRoot / f.get<std::string>()))
                        out.errors.push_back(fmt::format("{}: line {}: resource \"{}\" names no file of the content folder", file, at, name));
                    else entries.push_back({name, AssetKind::Resource, f.get<std::string>(), {}});
                }
            } else {
                out.errors.push_back(fmt::format("{}: line {}: unknown member \"{}\" (or not of its form)", file, line, key));
            }
        }
    }

    // Entries are added only now, when their labels are complete. A refused entry becomes an error
    // and the rest are still added.
    for (CatalogEntry& e : entries) {
        if (Result<void> added = out.catalog.Add(e); !added.Ok()) out.errors.push_back(added.Error);
    }

    // Every address a prefab names.
    for (const CatalogEntry& e : out.catalog.Entries()) {
        if (e.kind != AssetKind::Prefab) continue;
        // Prefabs come only from the content folder, since the built folder adds nothing but
        // atlases and sounds; so this root fits every entry reached here.
        const std::string text = ReadText(contentRoot / e.file);
        const Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) continue;  // the prefab lint names the line
        std::vector<std::pair<std::string, std::string>> named;
        CollectAddresses(doc, named);
        for (const auto& [what, address] : named) {
            const CatalogEntry* target = out.catalog.Find(address);
            const int line = LineOfString(text, address);
            // An address of the wrong kind counts as missing: a "prefab" that names a sprite is an
            // error, a "sprite" that names an atlas is a warning.
            if (what == "prefab" && (!target || target->kind != AssetKind::Prefab))
                out.errors.push_back(fmt::format("{}: line {}: no prefab at \"{}\"", e.file, line, address));
            else if (what == "sprite" && (!target || target->kind != AssetKind::Sprite))
                out.warnings.push_back(fmt::format("{}: line {}: no sprite at \"{}\" (shown as a placeholder)", e.file, line, address));
        }
    }
    return out;
}

}  // namespace cb::platform::assets
