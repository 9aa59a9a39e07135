/*
 * Gives the loaded asset types their behaviour and turns an atlas description into a checked
 * SpriteAtlas. ParseAtlas parses the JSON, finds the texture beside the file, takes its pixel size
 * from PngSize and tests each rectangle against that size before it builds the atlas. The result
 * is therefore a complete atlas or one error that names file and line. PrefabAsset also owns
 * something outside itself: its destructor destroys the template in the engine world.
 */
#include "platform/assets/Assets.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/JsonLines.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::assets {

Asset::Asset(std::string address, AssetKind kind) : address_(std::move(address)), kind_(kind) {}
Asset::~Asset() = default;

// The view points into address_, so it must not outlive the asset. An address without a slash is
// its own name.
std::string_view Asset::Name() const {
    const std::string_view a = address_;
    const size_t slash = a.rfind('/');
    return slash == std::string_view::npos ? a : a.substr(slash + 1);
}

SpriteAtlas::SpriteAtlas(std::string address, std::string texture, int width, int height, std::vector<AtlasSprite> sprites)
    : Asset(std::move(address), AssetKind::Atlas), texture_(std::move(texture)), width_(width), height_(height) {
    for (AtlasSprite& s : sprites) {
        // The name is copied first because s is moved from in the same call that needs the key.
        // emplace keeps the first sprite when two share a name.
        std::string name = s.name;
        sprites_.emplace(std::move(name), std::make_shared<const AtlasSprite>(std::move(s)));
    }
}

std::shared_ptr<const AtlasSprite> SpriteAtlas::GetSprite(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

PrefabAsset::PrefabAsset(std::string address, engine::GameObject& root) : Asset(std::move(address), AssetKind::Prefab), root_(root) {}

PrefabAsset::~PrefabAsset() {
    // Get gives null once the engine has destroyed the template, so it is not destroyed a second
    // time.
    if (engine::GameObject* root = root_.Get()) root->GetWorld().Destroy(*root);
}

std::optional<std::pair<int, int>> PngSize(std::string_view bytes) {
    static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type
    // (at 12), 4 of width (at 16), 4 of height (at 20).
    if (bytes.size() < 24) return std::nullopt;
    for (size_t i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[i]) != Signature[i]) return std::nullopt;
    if (bytes.substr(12, 4) != "IHDR") return std::nullopt;
    // PNG stores numbers high byte first: the bytes 0, 0, 1, 0 give 256.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const uint32_t w = be32(16), h = be32(20);
    // Sides from 1 to 32768 pass, so both casts to int below keep their value.
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return std::nullopt;
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

Result<std::shared_ptr<SpriteAtlas>> ParseAtlas(const std::string& address, const std::string& file, std::string_view text,
                                                const std::string& contentRoot) {
    using R = Result<std::shared_ptr<SpriteAtlas>>;
    using json = nlohmann::ordered_json;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // Only parse errors (id 101) carry a byte position. It counts from 1, while LineOfOffset
        // is given an offset from 0, hence the step back by one.
        const size_t at = e.id == 101 ? static_cast<const json::parse_error&>(e).byte : 1;
        return R::Failure(fmt::format("{}: line {}: not JSON", file, LineOfOffset(text, at == 0 ? 0 : at - 1)));
    }
    if (!doc.is_object() || !doc.contains("texture") || !doc["texture"].is_string() || !doc.contains("sprites") ||
        !doc["sprites"].is_object())
        return R::Failure(fmt::format("{}: line 1: an atlas needs \"texture\" and \"sprites\"", file));
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const std::string texture = (folder / doc["texture"].get<std::string>()).generic_string();
    if (!IsSafeRelativePath(texture)) return R::Failure(fmt::format("{}: line 1: texture outside the content folder", file));
    std::ifstream in(std::filesystem::path(contentRoot) / texture, std::ios::binary);
    std::ostringstream bytes;
    // A texture that cannot be opened leaves the buffer empty; PngSize then returns none and the
    // load fails as NotFound.
    bytes << in.rdbuf();
    const auto size = PngSize(bytes.str());
    if (!size) return R::Failure(ErrorKind::NotFound, fmt::format("{}: line 1: texture \"{}\" is no PNG", file, texture));
    const std::vector<int> lines = JsonValueLines(text, "sprites", 2);
    std::vector<AtlasSprite> sprites;
    size_t i = 0;
    for (const auto& [name, rect] : doc["sprites"].items()) {
        const int line = i < lines.size() ? lines[i] : 1;
        ++i;
        if (!rect.is_array() || rect.size() != 4 || !std::all_of(rect.begin(), rect.end(), [](const json& v) { return v.is_number_integer(); }))
            return R::Failure(fmt::format("{}: line {}: sprite \"{}\" is not [x, y, w, h]", file, line, name));
        AtlasSprite s{name, address, texture, rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()};
        // Touching the edge is allowed: in a 64 pixel wide texture, x 48 with width 16 ends at 64
        // and passes, x 49 ends at 65 and fails.
        if (s.x < 0 || s.y < 0 || s.width <= 0 || s.height <= 0 || s.x + s.width > size->first || s.y + s.height > size->second)
            return R::Failure(fmt::format("{}: line {}: sprite \"{}\" lies outside the {}x{} texture", file, line, name, size->first, size->second));
        sprites.push_back(std::move(s));
    }
    return R::Success(std::make_shared<SpriteAtlas>(address, texture, size->first, size->second, std::move(sprites)));
}

}  // namespace cb::platform::assets
