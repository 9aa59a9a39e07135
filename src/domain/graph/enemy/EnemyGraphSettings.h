#pragma once
// The settings block of an enemy graph: the display name key, the behaviour info codes screens
// show as hints, the default look with per-map look variants, and extra stat bonuses given at
// spawn. Plain classes read with the behaviour contract (no "$type").

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Vector.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class EnemyAppearance : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    // Address of the animation override that swaps the clips of the enemy's shared controller.
    std::string AnimatorOverrideRef;
    std::string Portrait;
    Vector2 BoxColliderSize{};
    Vector2 BoxColliderOffset{};

    EnemyAppearance() = default;
    EnemyAppearance(const EnemyAppearance& other);
    EnemyAppearance& operator=(const EnemyAppearance& other);
};

class EnemyAppearanceVariant : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::vector<std::string> MapKeys;
    std::unique_ptr<EnemyAppearance> Appearance = std::make_unique<EnemyAppearance>();
};

class EnemyStatBonus : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::string StatCode;
    float Value = 0;
};

class EnemyGraphSettings : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::string DisplayNameKey;
    std::vector<std::string> BehaviorInfoCodes;
    std::unique_ptr<EnemyAppearance> Default = std::make_unique<EnemyAppearance>();
    std::vector<std::unique_ptr<EnemyAppearanceVariant>> Variants;
    std::vector<std::unique_ptr<EnemyStatBonus>> StatBonuses;

    // The default look (a fresh one is made when it is missing).
    const EnemyAppearance& DefaultLook() const;
    // The first variant (list order; missing ones and those without keys or look skipped) whose
    // MapKeys holds the key exactly; none for an empty key.
    const EnemyAppearanceVariant* FindVariant(std::string_view mapKey) const;
    // The default merged with the key's variant, or the default itself.
    EnemyAppearance ResolveAppearance(std::string_view mapKey) const;
    // The same look without a copy of the default: the default itself, or the merge written over
    // merged (its storage reused) and merged given.
    const EnemyAppearance& ResolveAppearance(std::string_view mapKey, EnemyAppearance& merged) const;
    // A new look: the over look's animation reference and portrait when set, else the basis's;
    // collider size and offset together from the over look when both size parts are above 0.
    static EnemyAppearance Merge(const EnemyAppearance& basis, const EnemyAppearance& over);
    // Merge written over out.
    static void MergeInto(const EnemyAppearance& basis, const EnemyAppearance& over, EnemyAppearance& out);
    static bool HasRef(std::string_view reference) { return !reference.empty(); }

private:
    mutable std::unique_ptr<EnemyAppearance> fresh_;
};

}  // namespace cb::domain
