#pragma once
// The asset service over the packaged content: authored documents by address, read from a
// content folder laid out as content/ is (the program's packaged copy, or content/ itself for
// the content build). One reader serves both, so the build checks what the game will read.
//
// An address is the document's path under the folder without ".json" ("Common/Slime" is
// Common/Slime.json, "Maps/Chapter1" is Maps/Chapter1.json). The configuration assets live in
// config/ and answer both to "Common/" + key (as the configuration service asks for them) and
// to the bare key ("MysteryGraphDatabase"), when no document of that path exists. An address
// that could leave the folder (absolute, "..", a backslash, a NUL) finds nothing.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "domain/context/IAddressableService.h"

namespace cb::managers {

class PackagedContent final : public domain::IAddressableService {
public:
    static constexpr std::string_view CONFIG_FOLDER = "config";
    static constexpr std::string_view GROUP_PREFIX = "Common/";

    explicit PackagedContent(std::filesystem::path root) : root_(std::move(root)) {}

    // The file an address names, or none (unsafe address, or no such document).
    std::optional<std::filesystem::path> Resolve(std::string_view address) const;
    // The document's text now, or none.
    std::optional<std::string> ReadDocument(std::string_view address) const;

    // Completes at once. With useCache the text is kept and later loads share it until released.
    platform::async::Task<std::optional<std::string>> LoadDocumentAsync(std::string address, bool useCache,
                                                              platform::async::CancellationToken ct) override;
    void Release(std::string_view address) override;
    void ReleaseAll() { cache_.clear(); }
    size_t CachedCount() const noexcept { return cache_.size(); }
    const std::filesystem::path& Root() const noexcept { return root_; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::string, std::less<>> cache_;
};

}  // namespace cb::managers
