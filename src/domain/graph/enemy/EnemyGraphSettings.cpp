/*
 * Describes the settings classes to the behaviour contract and works out the look of an enemy on a
 * given map. A lookup finds the first usable variant for the map key and lays it over the default
 * look, field by field, with the collider's size and offset treated as one unit. Without a variant
 * the default look is used as it stands. A field added to the look has to be added to its copy
 * operations, its field table and MergeInto, since each lists the fields by hand.
 */
#include "domain/graph/enemy/EnemyGraphSettings.h"

#include <algorithm>

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::tables::detail {

// A 2D vector as [x, y].
template <>
struct FieldCodec<::cb::Vector2> {
    // This specialisation has to stand before the field tables below, which need it for the
    // collider fields.
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::List;
    static BehaviorJson Write(const ::cb::Vector2& v) { return BehaviorJson::array({WriteFloat(v.x), WriteFloat(v.y)}); }
    // [1.5, 2] gives x 1.5 and y 2; a list of another length is reported as a wrong token. Each
    // part is read under its own index path, so a complaint can point to the element.
    static void Read(::cb::Vector2& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        if (!j.is_array() || j.size() != 2) WrongToken(ctx, j, "a vector [x, y]", path);
        FieldCodec<float>::Read(v.x, j[0], ctx, IndexPath(path, 0));
        FieldCodec<float>::Read(v.y, j[1], ctx, IndexPath(path, 1));
    }
};

}  // namespace cb::tables::detail

namespace cb::domain {

namespace tb = ::cb::tables;

EnemyAppearance::EnemyAppearance(const EnemyAppearance& other)
    : BehaviorObject(other),
      AnimatorOverrideRef(other.AnimatorOverrideRef),
      Portrait(other.Portrait),
      BoxColliderSize(other.BoxColliderSize),
      BoxColliderOffset(other.BoxColliderOffset) {}

EnemyAppearance& EnemyAppearance::operator=(const EnemyAppearance& other) {
    // Only the look itself is assigned; the BehaviorObject part of the target stays as it was.
    AnimatorOverrideRef = other.AnimatorOverrideRef;
    Portrait = other.Portrait;
    BoxColliderSize = other.BoxColliderSize;
    BoxColliderOffset = other.BoxColliderOffset;
    return *this;
}

const tb::BehaviorClassInfo& EnemyAppearance::StaticClass() {
    // Built on the first call and kept for the rest of the program, so references to it can be
    // held.
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<EnemyAppearance>("EnemyAppearance", "cb::domain::EnemyAppearance")
                                                  .Single(true)
                                                  .Field("AnimatorOverrideRef", &EnemyAppearance::AnimatorOverrideRef)
                                                  .Field("Portrait", &EnemyAppearance::Portrait)
                                                  .Field("BoxColliderSize", &EnemyAppearance::BoxColliderSize)
                                                  .Field("BoxColliderOffset", &EnemyAppearance::BoxColliderOffset)
                                                  .Build();
    return info;
}

const tb::BehaviorClassInfo& EnemyAppearanceVariant::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<EnemyAppearanceVariant>("EnemyAppearanceVariant", "cb::domain::EnemyAppearanceVariant")
            .Single(true)
            .Field("MapKeys", &EnemyAppearanceVariant::MapKeys)
            .Field("Appearance", &EnemyAppearanceVariant::Appearance)
            .Build();
    return info;
}

const tb::BehaviorClassInfo& EnemyStatBonus::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<EnemyStatBonus>("EnemyStatBonus", "cb::domain::EnemyStatBonus")
                                                  .Single(true)
                                                  .Field("StatCode", &EnemyStatBonus::StatCode)
                                                  .Field("Value", &EnemyStatBonus::Value)
                                                  .Build();
    return info;
}

const tb::BehaviorClassInfo& EnemyGraphSettings::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<EnemyGraphSettings>("EnemyGraphSettings", "cb::domain::EnemyGraphSettings")
            .Single(true)
            .Field("DisplayNameKey", &EnemyGraphSettings::DisplayNameKey)
            .Field("BehaviorInfoCodes", &EnemyGraphSettings::BehaviorInfoCodes)
            .Field("Default", &EnemyGraphSettings::Default)
            .Field("Variants", &EnemyGraphSettings::Variants)
            .Field("StatBonuses", &EnemyGraphSettings::StatBonuses)
            .Build();
    return info;
}

const EnemyAppearance& EnemyGraphSettings::DefaultLook() const {
    if (Default) return *Default;
    // The blank look is kept in fresh_ so that the returned reference stays valid as long as the
    // settings do, and later calls give the same object.
    if (!fresh_) fresh_ = std::make_unique<EnemyAppearance>();
    return *fresh_;
}

const EnemyAppearanceVariant* EnemyGraphSettings::FindVariant(std::string_view mapKey) const {
    if (mapKey.empty()) return nullptr;
    for (const auto& variant : Variants) {
        // A variant returned from here has a look, which both ResolveAppearance overloads
        // dereference without a check.
        if (!variant || variant->MapKeys.empty() || !variant->Appearance) continue;
        if (std::find(variant->MapKeys.begin(), variant->MapKeys.end(), mapKey) != variant->MapKeys.end()) return variant.get();
    }
    return nullptr;
}

EnemyAppearance EnemyGraphSettings::ResolveAppearance(std::string_view mapKey) const {
    if (const EnemyAppearanceVariant* variant = FindVariant(mapKey)) return Merge(DefaultLook(), *variant->Appearance);
    return DefaultLook();
}

const EnemyAppearance& EnemyGraphSettings::ResolveAppearance(std::string_view mapKey, EnemyAppearance& merged) const {
    const EnemyAppearanceVariant* variant = FindVariant(mapKey);
    // merged is left untouched here, so callers must use the returned reference and not merged;
    // after a merge that reference is merged itself and lives no longer than it.
    if (!variant) return DefaultLook();
    MergeInto(DefaultLook(), *variant->Appearance, merged);
    return merged;
}

EnemyAppearance EnemyGraphSettings::Merge(const EnemyAppearance& basis, const EnemyAppearance& over) {
    EnemyAppearance merged;
    MergeInto(basis, over, merged);
    return merged;
}

void EnemyGraphSettings::MergeInto(const EnemyAppearance& basis, const EnemyAppearance& over, EnemyAppearance& out) {
    out.AnimatorOverrideRef = HasRef(over.AnimatorOverrideRef) ? over.AnimatorOverrideRef : basis.AnimatorOverrideRef;
    out.Portrait = over.Portrait.empty() ? basis.Portrait : over.Portrait;
    // Basis size (2, 3), over size (4, 0): y is not above 0, so the basis gives both size and
    // offset, and an offset set in the over look is dropped. With (4, 1) both come from the over
    // look.
    const bool overShape = over.BoxColliderSize.x > 0 && over.BoxColliderSize.y > 0;
    out.BoxColliderSize = overShape ? over.BoxColliderSize : basis.BoxColliderSize;
    out.BoxColliderOffset = overShape ? over.BoxColliderOffset : basis.BoxColliderOffset;
}

}  // namespace cb::domain
