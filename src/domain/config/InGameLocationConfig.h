#pragma once
// The stage's fixed placement (configuration asset "InGameLocationConfig") and the enemy slot
// record it holds. The slot lists always have their lengths (2, 3 and 3): a list authored
// shorter or longer is resized to it, keeping the authored slots and adding empty ones.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/base/Vector.h"

namespace cb::domain {

struct EnemySlotConfig {
    // Added to the computed cluster position; z orders the enemies in depth.
    Vector3 _offset{};
    // Authored within -1 to 5: drawn at 1 + this value times the template size.
    float _visualScale = 0.0f;

    const Vector3& Offset() const { return _offset; }
    float VisualScale() const { return _visualScale; }
};

class InGameLocationConfig {
public:
    static constexpr std::string_view KEY = "InGameLocationConfig";

    const Vector3& PlayerPosition() const { return _playerPosition; }
    const Vector3& EnemyCenterPosition() const { return _enemyCenterPosition; }
    float EnemyGap() const { return _enemyGap; }
    Vector2 EnemyOffsetByBoxPercent() const { return {_enemyOffsetByBoxPercentX, _enemyOffsetByBoxPercentY}; }
    std::span<const EnemySlotConfig> TwoEnemyLayout() const { return _twoEnemyLayout; }
    std::span<const EnemySlotConfig> ThreeEnemyLayout() const { return _threeEnemyLayout; }
    const Vector3& SpiritOffset() const { return _spiritOffset; }
    const Vector3& BuddyPosition() const { return _buddyPosition; }
    std::span<const EnemySlotConfig> BuddyStandbyLayout() const { return _buddyStandbyLayout; }
    const Vector3& MapPosition() const { return _mapPosition; }
    const Vector3& CameraBasePosition() const { return _cameraBasePosition; }
    const Vector3& CameraBaseRotation() const { return _cameraBaseRotation; }
    float CameraFieldOfView() const { return _cameraFieldOfView; }
    float CameraZoomFieldOfView() const { return _cameraZoomFieldOfView; }
    float CameraReferenceAspect() const { return _cameraReferenceAspect; }
    float CameraSmallPartyOffsetX() const { return _cameraSmallPartyOffsetX; }
    const Vector3& WorldUiReferencePosition() const { return _worldUiReferencePosition; }
    // The three-slot list for 3 enemies, the two-slot list for 2, empty for any other count.
    std::span<const EnemySlotConfig> GetEnemyLayout(int32_t enemyCount) const;

    static Result<InGameLocationConfig> FromJson(std::string_view text);

    Vector3 _playerPosition{-3.8f, 0.0f, 0.0f};
    Vector3 _enemyCenterPosition{3.9f, 0.0f, 0.0f};
    float _enemyGap = 0.0f;
    float _enemyOffsetByBoxPercentX = 0.0f;
    float _enemyOffsetByBoxPercentY = 0.0f;
    std::array<EnemySlotConfig, 2> _twoEnemyLayout{};
    std::array<EnemySlotConfig, 3> _threeEnemyLayout{};
    Vector3 _spiritOffset{-2.79f, 5.12f, 0.0f};
    Vector3 _buddyPosition{-2.5f, 0.0f, 0.0f};
    std::array<EnemySlotConfig, 3> _buddyStandbyLayout{};
    Vector3 _mapPosition{};
    Vector3 _cameraBasePosition{0.0f, 0.0f, -10.0f};
    Vector3 _cameraBaseRotation{};
    float _cameraFieldOfView = 50.0f;
    float _cameraZoomFieldOfView = 60.0f;
    float _cameraReferenceAspect = 0.5625f;
    float _cameraSmallPartyOffsetX = 3.0f;
    Vector3 _worldUiReferencePosition{-2.82f, 0.0f, -1.28f};
};

}  // namespace cb::domain
