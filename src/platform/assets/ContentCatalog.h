#pragma once
// The content catalog: every asset the program can load, by address. The content build writes
// it as content_catalog.json beside specdata:
//
//   { "entries": [ { "address": "Samples/UIBadge", "kind": "Prefab", "file": "Samples/UIBadge.json",
//                    "labels": ["Required"] }, ... ] }
//
// An address is unique; a label names a group of addresses. Locations are looked up by address
// or label (a key is tried as an address first), or by several labels joined as a union or an
// intersection, optionally of one kind only; results come in catalog order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace cb::platform::assets {

enum class AssetKind : int32_t {
    Document = 0,  // a JSON document read as text (graphs, configuration assets)
    Prefab = 1,    // an object-tree document built into scene objects
    Sprite = 2,    // a PNG drawn whole
    Atlas = 3,     // a PNG with named rectangles (an ".atlas.json" beside it)
    Audio = 4,     // WAV or OGG
    Scene = 5,     // a scene made by one of the engine's scene builders (no file)
    Resource = 6,  // a packaged resource looked up by name
};

std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);

enum class MergeMode : int32_t { Union = 0, Intersection = 1 };

std::string_view MergeModeName(MergeMode mode);

struct CatalogEntry {
    std::string address;
    AssetKind kind = AssetKind::Document;
    std::string file;  // relative to the content folder; empty for scenes
    std::vector<std::string> labels;
    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

class ContentCatalog {
public:
    ContentCatalog();
    ~ContentCatalog();
    ContentCatalog(ContentCatalog&&) noexcept;
    ContentCatalog& operator=(ContentCatalog&&) noexcept;
    ContentCatalog(const ContentCatalog&) = delete;
    ContentCatalog& operator=(const ContentCatalog&) = delete;

    // Reads a catalog document; a failure names the file and the line ("content_catalog.json:
    // line 3: ...").
    static Result<ContentCatalog> Parse(std::string_view text, std::string_view file);
    static Result<ContentCatalog> Load(const std::string& path);
    // The document form Parse reads, entries in catalog order.
    std::string ToJson() const;

    // Appends an entry; an empty address, an address twice or a file outside the folder is
    // refused.
    Result<void> Add(CatalogEntry entry);

    size_t Size() const;
    const std::vector<CatalogEntry>& Entries() const;
    const CatalogEntry* Find(std::string_view address) const;
    // The entry of that address, or every entry of that label; of one kind when asked.
    std::vector<const CatalogEntry*> Locate(std::string_view key, std::optional<AssetKind> kind = std::nullopt) const;
    // The entries that carry any (union) or all (intersection) of the labels.
    std::vector<const CatalogEntry*> LocateLabels(const std::vector<std::string>& labels, MergeMode mode,
                                                  std::optional<AssetKind> kind = std::nullopt) const;

private:
    struct Index;
    std::vector<CatalogEntry> entries_;
    std::unique_ptr<Index> index_;
};

// Whether a relative path stays inside its folder (no absolute path, "..", backslash or NUL).
bool IsSafeRelativePath(std::string_view path);

}  // namespace cb::platform::assets
