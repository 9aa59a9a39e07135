/*
 * Turns a document address into a file under one root folder and hands back its text, read afresh
 * or taken from a cache keyed by address. LoadDocumentAsync tries the cache, then goes through
 * ReadDocument to Resolve, which checks the address before it touches the disk. A refused address,
 * an absent file and one that cannot be opened all come back as none, so callers cannot tell them
 * apart.
 */
#include "managers/assets/PackagedContent.h"

#include <fstream>
#include <sstream>

namespace cb::managers {
namespace {

// Plain relative paths of named parts only.
bool IsSafe(std::string_view address) {
    if (address.empty() || address.front() == '/') return false;
    if (address.find('\\') != std::string_view::npos || address.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash shows up as an empty last part: "a/" has size 2,
    // and the pass with start 2 returns false. Clamping end to the size lets the loop finish after
    // the last part.
    while (start <= address.size()) {
        const size_t end = std::min(address.find('/', start), address.size());
        const std::string_view part = address.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool IsFile(const std::filesystem::path& path) {
    // With the error_code overload a failed query answers false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::optional<std::filesystem::path> PackagedContent::Resolve(std::string_view address) const {
    if (!IsSafe(address)) return std::nullopt;
    const std::string file = std::string(address) + ".json";
    if (const auto direct = root_ / file; IsFile(direct)) return direct;
    std::string_view key = address;
    if (key.starts_with(GROUP_PREFIX)) key.remove_prefix(GROUP_PREFIX.size());
    // Only a one-part key may fall back to the configuration folder: "Common/Slime" tries
    // Common/Slime.json, then config/Slime.json, while "Maps/Chapter1" ends here.
    if (key.find('/') != std::string_view::npos) return std::nullopt;
    if (const auto config = root_ / CONFIG_FOLDER / (std::string(key) + ".json"); IsFile(config)) return config;
    return std::nullopt;
}

std::optional<std::string> PackagedContent::ReadDocument(std::string_view address) const {
    const auto path = Resolve(address);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

platform::async::Task<std::optional<std::string>> PackagedContent::LoadDocumentAsync(std::string address, bool useCache,
                                                                           platform::async::CancellationToken ct) {
    using R = platform::async::Task<std::optional<std::string>>;
    if (ct.IsCancellationRequested()) return R::FromResult(std::nullopt);
    if (useCache) {
        if (const auto it = cache_.find(address); it != cache_.end()) return R::FromResult(it->second);
    }
    auto text = ReadDocument(address);
    // Only found documents are kept, so a miss is looked up on disk again next time.
    if (useCache && text) cache_.emplace(std::move(address), *text);
    return R::FromResult(std::move(text));
}

void PackagedContent::Release(std::string_view address) {
    if (const auto it = cache_.find(address); it != cache_.end()) cache_.erase(it);
}

}  // namespace cb::managers
