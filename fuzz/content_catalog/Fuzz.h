#pragma once
// Reading arbitrary text as a content catalog or an atlas description must never crash or
// throw: it gives a catalog or an error naming the file and a line; a catalog that reads writes
// back to a document that reads to the same entries, and every lookup of its addresses and labels
// answers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/assets/ContentCatalog.h"

namespace cb::fuzz::content_catalog {

inline int FuzzOne(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto read = ::cb::platform::assets::ContentCatalog::Parse(text, "content_catalog.json");
    if (!read.Ok()) {
        if (read.Error.rfind("content_catalog.json: line ", 0) != 0) std::abort();
    } else {
        const auto& catalog = read.Value;
        auto back = ::cb::platform::assets::ContentCatalog::Parse(catalog.ToJson(), "again.json");
        if (!back.Ok() || back.Value.Entries() != catalog.Entries()) std::abort();
        for (const auto& e : catalog.Entries()) {
            if (catalog.Find(e.address) != &e) std::abort();
            for (const auto& label : e.labels)
                if (catalog.LocateLabels({label}, ::cb::platform::assets::MergeMode::Union).empty()) std::abort();
        }
    }
    // The same text as an atlas description (its texture is never there: an error, or none).
    auto atlas = ::cb::platform::assets::ParseAtlas("Fuzz/Atlas", "Fuzz/Atlas.atlas.json", text, "/nonexistent");
    if (atlas.Ok() || atlas.Error.rfind("Fuzz/Atlas.atlas.json: line ", 0) != 0) std::abort();
    return 0;
}

}  // namespace cb::fuzz::content_catalog
