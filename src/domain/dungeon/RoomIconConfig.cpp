/*
 * Reads the room icon asset strictly and looks up the sprite for a map node. FromJson builds the
 * entries and stops at the first error, so no partly read config gets out. MapNodeIcon then
 * converts the node to its legacy room type, finds that type's set and picks the sprite by path
 * state, giving none as soon as a step finds nothing.
 */
#include "domain/dungeon/RoomIconConfig.h"

#include "domain/dungeon/ConfigAssetJson.h"

namespace cb::domain {

namespace {

using ConfigAssetJson::NonEmpty;

std::string IconConfigFail(std::string_view what) { return "[RoomIconConfig] " + std::string(what); }

Result<RoomType> ReadIconRoomType(const ConfigAssetJson::Json& value, const std::string& where) {
    using R = Result<RoomType>;
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        const auto type = static_cast<RoomType>(number);
        // The range is tested on the 64-bit number, because the cast to the 32-bit enum can wrap:
        // 4294967297 would become 1, a valid Normal, but is refused here as greater than 7.
        if (number < 0 || number > static_cast<int64_t>(RoomType::Treasure) || !cb::core::EnumIsDefined(type)) {
            return R::Failure(IconConfigFail(where + ".RoomType: " + std::to_string(number) + " is no member of RoomType"));
        }
        return R::Success(type);
    }
    if (value.is_string()) {
        const auto name = value.get<std::string>();
        if (const auto type = cb::core::EnumFromNameIgnoreCase<RoomType>(name)) return R::Success(*type);
        return R::Failure(IconConfigFail(where + ".RoomType: '" + name + "' is no member of RoomType"));
    }
    // A fraction such as 1.0 also ends here, since it is not stored as an integer.
    return R::Failure(IconConfigFail(where + ".RoomType must be a member name or number"));
}

}  // namespace

std::optional<std::string> RoomIconSet::GetByState(PathIconState state) const {
    switch (state) {
        case PathIconState::Passed: return NonEmpty(Dark);
        case PathIconState::Current:
        case PathIconState::Highlighted: return NonEmpty(Bright);
        default: return NonEmpty(Dim);
    }
}

// The pointer leads into entries_, so it is valid only while this config lives and is not assigned
// to. With two entries of one type the later one is never found.
const RoomIconSet* RoomIconConfig::GetIcons(RoomType type) const {
    for (const auto& entry : entries_) {
        if (entry.Type == type) return &entry.Icons;
    }
    return nullptr;
}

Result<RoomIconConfig> RoomIconConfig::FromJson(std::string_view text) {
    using R = Result<RoomIconConfig>;
    const auto doc = ConfigAssetJson::ParseObject(text, ADDRESS);
    if (!doc.Ok()) return R::Failure(doc.Error);
    std::vector<Entry> entries;
    for (const auto& [key, value] : doc.Value.items()) {
        if (key != "_entries") return R::Failure(IconConfigFail("unknown member '" + key + "'"));
        if (!value.is_array()) return R::Failure(IconConfigFail("_entries must be a list"));
        for (size_t i = 0; i < value.size(); ++i) {
            const auto& item = value[i];
            const std::string where = "_entries[" + std::to_string(i) + "]";
            if (!item.is_object()) return R::Failure(IconConfigFail(where + " must be an object"));
            // Members missing from the item keep these defaults: type Start and three empty
            // sprites.
            Entry entry;
            for (const auto& [member, field] : item.items()) {
                if (member == "RoomType") {
                    auto type = ReadIconRoomType(field, where);
                    // ReadIconRoomType has already put the config's prefix on its error, so it is
                    // passed on unchanged, while the error of ReadTextMembers below gets the
                    // prefix here.
                    if (!type.Ok()) return R::Failure(type.Error);
                    entry.Type = type.Value;
                } else if (member == "Icons") {
                    auto read = ConfigAssetJson::ReadTextMembers(
                        field, where + ".Icons",
                        {{"Dim", &entry.Icons.Dim}, {"Dark", &entry.Icons.Dark}, {"Bright", &entry.Icons.Bright}});
                    if (!read.Ok()) return R::Failure(IconConfigFail(read.Error));
                } else {
                    return R::Failure(IconConfigFail(where + ": unknown member '" + member + "'"));
                }
            }
            entries.push_back(std::move(entry));
        }
    }
    return R::Success(RoomIconConfig(std::move(entries)));
}

RoomIconConfig RoomIconConfig::Load(const std::filesystem::path& file) {
    return ConfigAssetJson::LoadFile<RoomIconConfig>(file, ADDRESS);
}

std::optional<std::string> MapNodeIcon(const RoomIconConfig* config, const MapNode* node, PathIconState state) {
    // Start has to be caught before the conversion, because ToLegacy turns it into Normal and the
    // node would show the icon of a normal room.
    if (config == nullptr || node == nullptr || node->RoomType() == MapRoomType::Start) return std::nullopt;
    // The effective type counts: a mystery resolved to Shop gets the Shop icons, an unresolved one
    // the Mystery icons.
    const RoomIconSet* icons = config->GetIcons(MapRoomTypeMapper::ToLegacy(node));
    if (icons == nullptr) return std::nullopt;
    return icons->GetByState(state);
}

}  // namespace cb::domain
