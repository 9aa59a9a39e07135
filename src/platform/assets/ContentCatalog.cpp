/*
 * Keeps the catalog entries in one vector in the order they were added, with two hash indexes
 * beside it that map an address or a label to positions in that vector. Parse and Load feed each
 * entry through Add, which does the checking and the indexing, so the indexes and the vector grow
 * together. The lookups hand out pointers into the vector, which a later Add may invalidate.
 * Errors in a document are tied to a line with the help of JsonValueLines.
 */
#include "platform/assets/ContentCatalog.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/assets/JsonLines.h"

namespace cb::platform::assets {

namespace {

using OrderedJson = nlohmann::ordered_json;

// The one table behind both directions of the name conversion. A kind missing here would be
// written by ToJson with an empty name, which Parse then refuses as unknown.
constexpr std::pair<AssetKind, std::string_view> KindNames[] = {
    {AssetKind::Document, "Document"}, {AssetKind::Prefab, "Prefab"}, {AssetKind::Sprite, "Sprite"},
    {AssetKind::Atlas, "Atlas"},       {AssetKind::Audio, "Audio"},   {AssetKind::Scene, "Scene"},
    {AssetKind::Resource, "Resource"},
};

// FNV-1a over the address bytes: lookups by address stay independent of the library's hash.
struct AddressHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        uint64_t h = 1469598103934665603ull;
        for (const unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    for (const auto& [k, name] : KindNames)
        if (k == kind) return name;
    return "";
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
    for (const auto& [k, n] : KindNames)
        if (n == name) return k;
    return std::nullopt;
}

std::string_view MergeModeName(MergeMode mode) { return mode == MergeMode::Union ? "Union" : "Intersection"; }

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // equal to the size, finds an empty part and refuses the path. For "a/b" start goes 0, 2, 4
    // and the loop ends with the path accepted.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Both maps hold positions rather than pointers, so growth of the entry vector does not disturb
// them. The comparer and hash are transparent, which lets a string_view be looked up without
// building a string.
struct ContentCatalog::Index {
    std::unordered_map<std::string, size_t, AddressHash, std::equal_to<>> byAddress;
    std::unordered_map<std::string, std::vector<size_t>, AddressHash, std::equal_to<>> byLabel;
};

ContentCatalog::ContentCatalog() : index_(std::make_unique<Index>()) {}
ContentCatalog::~ContentCatalog() = default;
ContentCatalog::ContentCatalog(ContentCatalog&&) noexcept = default;
ContentCatalog& ContentCatalog::operator=(ContentCatalog&&) noexcept = default;

// All checks come before the first change, so a refused entry leaves the catalog as it was. Scenes
// skip the path check because they have no file.
Result<void> ContentCatalog::Add(CatalogEntry entry) {
    if (!index_) index_ = std::make_unique<Index>();  // a catalog moved from starts again empty
    if (entry.address.empty()) return Result<void>::Failure("an entry without an address");
    if (index_->byAddress.count(entry.address)) return Result<void>::Failure("address \"" + entry.address + "\" listed twice");
    if (entry.kind != AssetKind::Scene && !IsSafeRelativePath(entry.file))
        return Result<void>::Failure("\"" + entry.address + "\": file \"" + entry.file + "\" is not a path inside the content folder");
    for (const std::string& label : entry.labels)
        if (label.empty()) return Result<void>::Failure("\"" + entry.address + "\": an empty label");
    const size_t at = entries_.size();
    index_->byAddress.emplace(entry.address, at);
    std::vector<std::string> seen;
    for (const std::string& label : entry.labels) {
        // A label repeated within one entry is indexed once. LocateLabels counts index hits per
        // entry, and a second hit from the same label would pass for a match on another one.
        if (std::find(seen.begin(), seen.end(), label) != seen.end()) continue;
        seen.push_back(label);
        index_->byLabel[label].push_back(at);
    }
    entries_.push_back(std::move(entry));
    return {};
}

size_t ContentCatalog::Size() const { return entries_.size(); }
const std::vector<CatalogEntry>& ContentCatalog::Entries() const { return entries_; }

const CatalogEntry* ContentCatalog::Find(std::string_view address) const {
    if (!index_) return nullptr;
    const auto it = index_->byAddress.find(address);
    return it == index_->byAddress.end() ? nullptr : &entries_[it->second];
}

// An address match settles the lookup: if that entry is of another kind the result is empty, and a
// label of the same name is not tried.
std::vector<const CatalogEntry*> ContentCatalog::Locate(std::string_view key, std::optional<AssetKind> kind) const {
    std::vector<const CatalogEntry*> out;
    if (const CatalogEntry* e = Find(key)) {
        if (!kind || e->kind == *kind) out.push_back(e);
        return out;
    }
    if (!index_) return out;
    if (const auto it = index_->byLabel.find(key); it != index_->byLabel.end())
        for (const size_t i : it->second)
            if (!kind || entries_[i].kind == *kind) out.push_back(&entries_[i]);
    return out;
}

std::vector<const CatalogEntry*> ContentCatalog::LocateLabels(const std::vector<std::string>& labels, MergeMode mode,
                                                              std::optional<AssetKind> kind) const {
    std::vector<const CatalogEntry*> out;
    if (labels.empty() || !index_) return out;
    std::vector<int> hits(entries_.size(), 0);
    std::vector<std::string_view> distinct;
    for (const std::string& label : labels) {
        // Repeated labels in the request count once. For {A, A, B} as an intersection, need is 2,
        // so an entry carrying only A has one hit and is left out.
        if (std::find(distinct.begin(), distinct.end(), label) != distinct.end()) continue;
        distinct.push_back(label);
        if (const auto it = index_->byLabel.find(label); it != index_->byLabel.end())
            for (const size_t i : it->second) ++hits[i];
    }
    const int need = mode == MergeMode::Union ? 1 : static_cast<int>(distinct.size());
    // Walking the entries rather than the label lists gives catalog order and lists an entry once,
    // however many labels it matched.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (hits[i] >= need && (!kind || entries_[i].kind == *kind)) out.push_back(&entries_[i]);
    return out;
}

Result<ContentCatalog> ContentCatalog::Parse(std::string_view text, std::string_view file) {
    using R = Result<ContentCatalog>;
    OrderedJson doc;
    try {
        doc = OrderedJson::parse(text.begin(), text.end());
    } catch (const OrderedJson::parse_error& e) {
        // The parser counts bytes from 1 while LineOfOffset takes an offset from 0, hence the
        // subtraction; 0 stays 0 so that it cannot wrap around.
        return R::Failure(fmt::format("{}: line {}: not JSON", file, LineOfOffset(text, e.byte == 0 ? 0 : e.byte - 1)));
    } catch (const OrderedJson::exception&) {
        return R::Failure(fmt::format("{}: line 1: a number out of range", file));
    }
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array())
        return R::Failure(fmt::format("{}: line 1: no \"entries\" list", file));
    for (const auto& [key, v] : doc.items())
        if (key != "entries") return R::Failure(fmt::format("{}: line 1: unknown member \"{}\"", file, key));
    // The root is depth 0 and the list depth 1, so depth 2 yields one line per entry, in step with
    // the index i below.
    const std::vector<int> lines = JsonValueLines(text, "entries", 2);
    ContentCatalog catalog;
    const OrderedJson& entries = doc["entries"];
    for (size_t i = 0; i < entries.size(); ++i) {
        const int line = i < lines.size() ? lines[i] : 1;
        auto fail = [&](const std::string& message) { return R::Failure(fmt::format("{}: line {}: {}", file, line, message)); };
        const OrderedJson& e = entries[i];
        if (!e.is_object()) return fail("an entry is not an object");
        CatalogEntry entry;
        for (const auto& [key, v] : e.items()) {
            if (key == "address" && v.is_string()) entry.address = v.get<std::string>();
            else if (key == "file" && v.is_string()) entry.file = v.get<std::string>();
            else if (key == "kind" && v.is_string()) {
                const auto kind = AssetKindFromName(v.get<std::string>());
                if (!kind) return fail("unknown kind \"" + v.get<std::string>() + "\"");
                entry.kind = *kind;
            } else if (key == "labels" && v.is_array()) {
                for (const OrderedJson& l : v) {
                    if (!l.is_string()) return fail("a label is not a text");
                    entry.labels.push_back(l.get<std::string>());
                }
            } else if (key == "address" || key == "file" || key == "kind" || key == "labels") {
                // A known member gets here only when the type test in its own branch failed, so it
                // is told apart from an unknown name.
                return fail("\"" + key + "\" has the wrong type");
            } else {
                return fail("unknown member \"" + key + "\"");
            }
        }
        // Asked of the document itself, because CatalogEntry starts as a Document and a missing
        // kind would otherwise pass unnoticed. A missing address is caught by Add.
        if (!e.contains("kind")) return fail("an entry without a kind");
        if (Result<void> added = catalog.Add(std::move(entry)); !added.Ok()) return fail(added.Error);
    }
    return R::Success(std::move(catalog));
}

Result<ContentCatalog> ContentCatalog::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<ContentCatalog>::Failure(ErrorKind::NotFound, path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

std::string ContentCatalog::ToJson() const {
    // One entry per line, so a reader's line numbers point at the entry.
    std::string out = "{\n  \"entries\": [\n";
    for (size_t i = 0; i < entries_.size(); ++i) {
        const CatalogEntry& e = entries_[i];
        OrderedJson j;
        j["address"] = e.address;
        j["kind"] = AssetKindName(e.kind);
        j["file"] = e.file;
        j["labels"] = e.labels;
        out += "    " + j.dump() + (i + 1 < entries_.size() ? ",\n" : "\n");
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace cb::platform::assets
