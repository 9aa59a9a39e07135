#pragma once
// The buddy definition over one "Buddy" row: what the table lookup caches and hands out by
// code name (and by the currency its pieces are). Identity and visuals, the hero bonuses by
// buddy level, the percentages its battle creature takes of the hero's stats, its own hand's
// mana and size, fragment costs, and the tier roadmap: at which promotion tier each of its
// cards and each extra bonus (mana, hero stats) unlocks.
//
// Levels and tiers are the player's (the buddy record passes them in). The lists are read
// from the row on first use, once; a bad cell is skipped with one warning when its list is
// built.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pool/IconSprite.h"
#include "domain/creature/CreatureAnimationMap.h"
#include "domain/creature/TextResolver.h"
#include "platform/base/Vector.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Card;

// The texts a buddy shows: the localized text of a key (the sheet's own text as fallback), a
// localized format with one argument, and a card's display name by code (none for a card the
// tables lack). The table lookup passes the localization facade and its card rows; missing
// pieces show the fallbacks.
struct BuddyTexts {
    TextResolver Text;
    std::function<std::string(std::string_view key, const std::string& argument)> FormatOne;
    std::function<std::optional<std::string>(std::string_view cardCode)> CardName;
};

// One entry of the tier roadmap.
class IBuddyTierItem {
public:
    virtual ~IBuddyTierItem() = default;
    // The promotion tier at which the entry unlocks.
    virtual int32_t Tier() const = 0;
    // True while the given tier is below Tier.
    bool IsLock(int32_t currentTier) const { return currentTier < Tier(); }
    // The entry's line on the roadmap screen.
    virtual std::string GetScript() const = 0;
};

// A card of the buddy's own hand and the tier it unlocks at; StartCount copies go into the
// starting deck once unlocked (0: only drawable as a reward). Equal when the stored fields are.
class BuddyCardUnlock final : public IBuddyTierItem {
public:
    static constexpr const char* SCRIPT_KEY = "Code.BuddyCardUnlock.Unlock";

    BuddyCardUnlock(std::string cardCode, int32_t tier, int32_t startCount, std::shared_ptr<const BuddyTexts> texts = nullptr)
        : CardCode(std::move(cardCode)), TierValue(tier), StartCount(startCount), texts_(std::move(texts)) {}

    // One "buddyCard" token ("CardCode[,Tier[,StartCount]]"); none when it does not match.
    static std::optional<BuddyCardUnlock> Parse(std::string_view token, std::shared_ptr<const BuddyTexts> texts = nullptr);

    int32_t Tier() const override { return TierValue; }
    // "Code.BuddyCardUnlock.Unlock" with the card's name as a tappable noun link ("" when the
    // card does not resolve).
    std::string GetScript() const override;
    bool operator==(const BuddyCardUnlock& other) const {
        return CardCode == other.CardCode && TierValue == other.TierValue && StartCount == other.StartCount;
    }
    std::string ToString() const;

    std::string CardCode;
    int32_t TierValue = 0;
    int32_t StartCount = 0;

private:
    std::shared_ptr<const BuddyTexts> texts_;
};

// A tier bonus: extra mana for the buddy's own hand, or a permanent hero stat bonus.
class BuddyTierUnlock : public IBuddyTierItem {
public:
    static constexpr const char* MANA_STAT_CODE = "Mana";

    // One "buddyTier" token ("BuddyMana,Tier,Value" or "PlayerStat,Tier,StatCode,Value"); none
    // for no match or another tag.
    static std::unique_ptr<BuddyTierUnlock> Parse(std::string_view token);

    int32_t Tier() const override { return TierValue; }
    // The stat whose gain the entry shows ("Mana" or the hero stat's code).
    virtual std::string_view StatCodeOf() const = 0;
    int32_t Value = 0;
    // The stat's gain text for Value ("" when the stat definition is missing).
    std::string GetScript() const override;
    virtual std::unique_ptr<BuddyTierUnlock> Copy() const = 0;
    virtual bool Equals(const BuddyTierUnlock& other) const = 0;
    virtual std::string ToString() const = 0;

    int32_t TierValue = 0;

protected:
    BuddyTierUnlock(int32_t tier, int32_t value) : Value(value), TierValue(tier) {}
};

class BuddyManaUnlock final : public BuddyTierUnlock {
public:
    BuddyManaUnlock(int32_t tier, int32_t value) : BuddyTierUnlock(tier, value) {}
    std::string_view StatCodeOf() const override { return MANA_STAT_CODE; }
    std::unique_ptr<BuddyTierUnlock> Copy() const override { return std::make_unique<BuddyManaUnlock>(*this); }
    bool Equals(const BuddyTierUnlock& other) const override;
    std::string ToString() const override;
};

class BuddyPlayerStatUnlock final : public BuddyTierUnlock {
public:
    BuddyPlayerStatUnlock(int32_t tier, std::string statCode, int32_t value)
        : BuddyTierUnlock(tier, value), StatCode(std::move(statCode)) {}
    std::string_view StatCodeOf() const override { return StatCode; }
    std::unique_ptr<BuddyTierUnlock> Copy() const override { return std::make_unique<BuddyPlayerStatUnlock>(*this); }
    bool Equals(const BuddyTierUnlock& other) const override;
    std::string ToString() const override;

    std::string StatCode;
};

// One card of a buddy's card list for display.
struct BuddyCardEntry {
    std::string CardCode;
    int32_t UnlockTier = 0;
    bool Unlocked = false;
    bool operator==(const BuddyCardEntry&) const = default;
};

// The card list for display: ordered by tier (stable), the first entry of each non-empty code,
// unlocked when currentTier reaches its tier.
class BuddyCardIndex {
public:
    static std::vector<BuddyCardEntry> Build(const std::vector<BuddyCardUnlock>* cards, int32_t currentTier);
};

class Buddy;

// One card drawn for a buddy as a room reward, with the enhance level to give it.
struct BuddyCardDraw {
    std::shared_ptr<const ::cb::domain::Buddy> Buddy;
    ::cb::domain::Card* Card = nullptr;
    int32_t Enhance = 0;
};

class Buddy {
public:
    static constexpr const char* SpecTableName = "Buddy";
    static constexpr const char* ICON_ATLAS = "Buddy";

    explicit Buddy(cb::tables::BuddyRow row, BuddyTexts texts = {});

    int32_t ID() const { return row_.Id; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    ::cb::tables::Grade Grade() const { return row_.Grade; }
    // The currency code of the buddy's pieces.
    const tables::TableText& PieceCurrency() const { return row_.PieceCurrency; }
    // The code of the currency holding the buddy's fragments (its PieceCurrency).
    const tables::TableText& FragmentCurrencyCode() const { return row_.PieceCurrency; }
    int32_t UnlockFragments() const { return row_.UnlockFragments; }
    const tables::TableText& AnimatorAddress() const { return row_.AnimatorAddress; }
    int32_t HpPercent() const { return row_.HpPercent; }
    int32_t AtkPercent() const { return row_.AtkPercent; }
    int32_t Mana() const { return row_.Mana; }
    int32_t HandCount() const { return row_.HandCount; }
    // "Buddy.<code>.DisplayName" in the player's language, else the row's name, else the code.
    std::string DisplayName() const;
    // The sprite name in the "Buddy" atlas (the row's Icon, else the code) and the sprite.
    std::string IconName() const;
    core::IconSpritePtr Icon() const;
    // The collider cells ("X,Y"), read once; an empty or malformed cell gives (0, 0) (a
    // malformed one with a warning).
    Vector2 BoxColliderOffset() const;
    Vector2 BoxColliderSize() const;
    std::shared_ptr<const CreatureAnimationMap> AnimationMap() const { return CreatureAnimationMap::Default(); }

    // Promotion tiers: one per fragment cost; promoting from tier t costs FragmentCosts[t]
    // (0 outside the list).
    const tables::TableIntList& FragmentCosts() const { return row_.FragmentCosts; }
    int32_t MaxTier() const { return static_cast<int32_t>(row_.FragmentCosts.size()); }
    int32_t AscendCost(int32_t currentTier) const;

    // The hero's bonuses at a buddy level (levels below 1 count as 1): Def + Level x (L - 1).
    int32_t PlayerHpBonus(int32_t level) const;
    int32_t PlayerAtkBonus(int32_t level) const;

    // The card unlocks in sheet order (bad tokens and repeated card codes skipped).
    const std::vector<BuddyCardUnlock>& Cards() const;
    // The tier bonuses in sheet order (bad tokens skipped, repeats kept).
    const std::vector<std::unique_ptr<BuddyTierUnlock>>& TierBonuses() const;
    // Card unlocks then tier bonuses, ordered by tier (stable).
    const std::vector<const IBuddyTierItem*>& RoadmapItems() const;

    // Codes of the cards unlocked at the tier, each once, in list order. Made once per tier (every
    // room's buddy reward draw asks); the list stays valid as long as the buddy.
    const std::vector<std::string>& UnlockedCardCodes(int32_t tier) const;
    // The starting deck at the tier: each unlocked card's code StartCount times, in list order.
    std::vector<std::string> StartingDeck(int32_t tier) const;
    // The row's mana plus every mana bonus unlocked at the tier.
    int32_t ManaAt(int32_t tier) const;
    // (stat code, value) of every hero stat bonus unlocked at the tier, in list order, unmerged.
    std::vector<std::pair<std::string, int32_t>> PlayerStatsAt(int32_t tier) const;

    const cb::tables::BuddyRow& Row() const { return row_; }

private:
    void ReadCollider() const;

    cb::tables::BuddyRow row_;
    std::shared_ptr<const BuddyTexts> texts_;
    // The key of the name's text, made once (the name is asked for by every battle's log).
    std::optional<std::string> displayNameKey_;
    // Caches, each built once by the first reader (main thread only).
    mutable bool cardsRead_ = false, bonusesRead_ = false, roadmapRead_ = false, colliderRead_ = false;
    mutable std::vector<BuddyCardUnlock> cards_;
    mutable std::vector<std::unique_ptr<BuddyTierUnlock>> bonuses_;
    mutable std::vector<const IBuddyTierItem*> roadmap_;
    mutable std::map<int32_t, std::vector<std::string>> unlockedByTier_;  // a map: its lists stay in place
    mutable Vector2 colliderOffset_{};
    mutable Vector2 colliderSize_{};
};

}  // namespace cb::domain
