/*
 * Builds the stage placement from JSON through a table of named readers, each writing one member
 * of the config under construction and returning an error text that is empty on success. The
 * helpers make those readers; SlotList and Percent also check ranges. GetEnemyLayout then serves
 * the slot lists by enemy count.
 */
#include "domain/config/InGameLocationConfig.h"

#include <string>
#include <vector>

#include "domain/config/ConfigFields.h"

namespace cb::domain {
namespace {

// A slot list of fixed length: authored slots beyond it are read (so they are checked) and
// dropped; missing ones stay empty.
template <size_t N>
ConfigField SlotList(std::string_view name, std::array<EnemySlotConfig, N>& slots) {
    // The reader keeps a reference to the array, so it must not be run after the config that holds
    // the array is gone.
    return {name, [&slots](const ConfigValue& v) {
                size_t count = 0;
                return v.Array(
                    [&slots](const ConfigValue& element, size_t index) {
                        // A new slot for each element, so a member left out of one slot does not
                        // inherit the value of the slot before it.
                        EnemySlotConfig slot;
                        std::string error = element.Object("EnemySlotConfig",
                                                           {{"_offset", [&](const ConfigValue& f) { return f.Position(slot._offset); }},
                                                            {"_visualScale", [&](const ConfigValue& f) { return f.Float(slot._visualScale); }}});
                        // Both bounds are allowed: -1 draws at size 0, 5 at six times the
                        // template. An earlier read error is kept, not overwritten.
                        if (error.empty() && (slot._visualScale < -1.0f || slot._visualScale > 5.0f))
                            error = "_visualScale must be within -1 and 5";
                        // With N = 2, indexes 0 and 1 are stored; index 2 has passed the same
                        // checks but is not written, which keeps the write inside the array.
                        if (error.empty() && index < N) slots[index] = slot;
                        return error;
                    },
                    count);
            }};
}

ConfigField Position(std::string_view name, Vector3& out) {
    return {name, [&out](const ConfigValue& v) { return v.Position(out); }};
}

ConfigField Number(std::string_view name, float& out) {
    return {name, [&out](const ConfigValue& v) { return v.Float(out); }};
}

// The value is stored before its range is checked, so a refused number is already in the field;
// FromJson hands out no config when the read fails.
ConfigField Percent(std::string_view name, float& out) {
    return {name, [&out](const ConfigValue& v) {
                std::string error = v.Float(out);
                if (error.empty() && (out < -1.0f || out > 1.0f)) error = "must be within -1 and 1";
                return error;
            }};
}

}  // namespace

// The span views this config's own array, so it is valid only while the config lives.
std::span<const EnemySlotConfig> InGameLocationConfig::GetEnemyLayout(int32_t enemyCount) const {
    if (enemyCount == 3) return _threeEnemyLayout;
    if (enemyCount == 2) return _twoEnemyLayout;
    return {};
}

Result<InGameLocationConfig> InGameLocationConfig::FromJson(std::string_view text) {
    InGameLocationConfig c;
    // These readers point into c, so c is moved out only after the read has finished with them.
    const std::vector<ConfigField> fields = {
        Position("_playerPosition", c._playerPosition),
        Position("_enemyCenterPosition", c._enemyCenterPosition),
        Number("_enemyGap", c._enemyGap),
        Percent("_enemyOffsetByBoxPercentX", c._enemyOffsetByBoxPercentX),
        Percent("_enemyOffsetByBoxPercentY", c._enemyOffsetByBoxPercentY),
        SlotList("_twoEnemyLayout", c._twoEnemyLayout),
        SlotList("_threeEnemyLayout", c._threeEnemyLayout),
        Position("_spiritOffset", c._spiritOffset),
        Position("_buddyPosition", c._buddyPosition),
        SlotList("_buddyStandbyLayout", c._buddyStandbyLayout),
        Position("_mapPosition", c._mapPosition),
        Position("_cameraBasePosition", c._cameraBasePosition),
        Position("_cameraBaseRotation", c._cameraBaseRotation),
        Number("_cameraFieldOfView", c._cameraFieldOfView),
        Number("_cameraZoomFieldOfView", c._cameraZoomFieldOfView),
        Number("_cameraReferenceAspect", c._cameraReferenceAspect),
        Number("_cameraSmallPartyOffsetX", c._cameraSmallPartyOffsetX),
        Position("_worldUiReferencePosition", c._worldUiReferencePosition),
    };
    auto read = ReadConfigFields(KEY, text, fields);
    if (!read.Ok()) return Result<InGameLocationConfig>::Failure(std::move(read.Error));
    return Result<InGameLocationConfig>::Success(std::move(c));
}

}  // namespace cb::domain
