/*
 * Turns one buddy row into unlock records and answers questions about them by level or tier. Cards
 * and TierBonuses parse the row's cells on the first call, and the roadmap, deck, mana and stat
 * queries are all computed from those two lists. RoadmapItems keeps raw pointers into them, so
 * neither list may change once built. The caches are mutable members filled from const methods
 * without locking.
 */
#include "domain/creature/Buddy.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "core/markup/NounLinkMarkup.h"
#include "core/pool/IconAtlas.h"
#include "domain/creature/StatCatalog.h"
#include "platform/base/Log.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/Vector2Token.h"

namespace cb::domain {

namespace {
// The base plus one step per level above the first: def 100 and perLevel 10 give 140 at level 5,
// and 100 at level 1, 0 or below. The product is taken in 64 bits and the sum clamped, so extreme
// table values saturate instead of wrapping.
int32_t LevelBonus(int32_t def, int32_t perLevel, int32_t level) {
    const int64_t v = static_cast<int64_t>(def) + static_cast<int64_t>(perLevel) * (std::max(level, 1) - 1);
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A linear scan on each call. Null means either that the catalog has no list or that no definition
// carries the code, and callers treat both alike.
std::shared_ptr<const StatDef> FindStatDef(std::string_view code) {
    const auto all = StatCatalog::AllStatDefs();
    if (!all) return nullptr;
    for (const auto& def : *all) {
        if (def && def->CodeName() == code) return def;
    }
    return nullptr;
}

// A "vector2" cell: (0, 0) for an empty one, and for a malformed one with a warning.
Vector2 ReadVectorCell(std::string_view cell, std::string_view column, std::string_view code) {
    if (cb::text::TokenParse::Strip(cell).empty()) return {};
    const auto token = cb::text::Vector2Token::Parse(cell);
    if (!token) {
        cb::log::Warning("[Buddy] " + std::string(column) + " 파싱 실패 — (0,0) 사용. Buddy=" + std::string(code) +
                         " value='" + std::string(cell) + "'");
        return {};
    }
    return {token->X, token->Y};
}
}  // namespace

// ---- records

std::optional<BuddyCardUnlock> BuddyCardUnlock::Parse(std::string_view token, std::shared_ptr<const BuddyTexts> texts) {
    const auto& grammar = cb::text::ObtainTokenGrammar::BuddyCard();
    if (!cb::text::TokenParse::IsValid(grammar, token)) return std::nullopt;
    const auto match = cb::text::TokenParse::Match(grammar, token);
    if (!match) return std::nullopt;
    // A number field that is no number makes the token bad (it would otherwise read as 0).
    const auto tier = match->TryInt("Tier");
    const auto startCount = match->TryInt("StartCount");
    if (!tier || !startCount) return std::nullopt;
    return BuddyCardUnlock(match->Str("CardCode"), *tier, *startCount, std::move(texts));
}

std::string BuddyCardUnlock::GetScript() const {
    std::string link;
    // An unresolved name leaves the link empty, yet the line is still formatted around it. Without
    // a formatter the bare link is returned.
    if (texts_ && texts_->CardName) {
        if (const auto name = texts_->CardName(CardCode)) link = cb::core::NounLinkMarkup::Link(*name);
    }
    if (!texts_ || !texts_->FormatOne) return link;
    return texts_->FormatOne(SCRIPT_KEY, link);
}

std::string BuddyCardUnlock::ToString() const {
    return "BuddyCardUnlock { CardCode = " + CardCode + ", Tier = " + std::to_string(TierValue) +
           ", StartCount = " + std::to_string(StartCount) + " }";
}

std::unique_ptr<BuddyTierUnlock> BuddyTierUnlock::Parse(std::string_view token) {
    const auto& grammar = cb::text::ObtainTokenGrammar::BuddyTier();
    if (!cb::text::TokenParse::IsValid(grammar, token)) return nullptr;
    const auto match = cb::text::TokenParse::Match(grammar, token);
    if (!match) return nullptr;
    // Both variants share Tier and Value, so those are checked once here. The tag then picks the
    // concrete class, and StatCode is read only for the variant that has it.
    const auto tag = match->Variant().Tag();
    const auto tier = match->TryInt("Tier");
    const auto value = match->TryInt("Value");
    if (!tier || !value) return nullptr;
    if (tag == "BuddyMana") return std::make_unique<BuddyManaUnlock>(*tier, *value);
    if (tag == "PlayerStat") return std::make_unique<BuddyPlayerStatUnlock>(*tier, match->Str("StatCode"), *value);
    return nullptr;
}

std::string BuddyTierUnlock::GetScript() const {
    const auto def = FindStatDef(StatCodeOf());
    return def ? def->ToGainString(static_cast<float>(Value)) : std::string();
}

bool BuddyManaUnlock::Equals(const BuddyTierUnlock& other) const {
    // The cast doubles as the type check: a mana bonus and a stat bonus with the same tier and
    // value are not equal.
    const auto* o = dynamic_cast<const BuddyManaUnlock*>(&other);
    return o && o->TierValue == TierValue && o->Value == Value;
}

std::string BuddyManaUnlock::ToString() const {
    return "BuddyManaUnlock { Tier = " + std::to_string(TierValue) + ", Value = " + std::to_string(Value) + " }";
}

bool BuddyPlayerStatUnlock::Equals(const BuddyTierUnlock& other) const {
    const auto* o = dynamic_cast<const BuddyPlayerStatUnlock*>(&other);
    return o && o->TierValue == TierValue && o->StatCode == StatCode && o->Value == Value;
}

std::string BuddyPlayerStatUnlock::ToString() const {
    return "BuddyPlayerStatUnlock { Tier = " + std::to_string(TierValue) + ", StatCode = " + StatCode +
           ", Value = " + std::to_string(Value) + " }";
}

std::vector<BuddyCardEntry> BuddyCardIndex::Build(const std::vector<BuddyCardUnlock>* cards, int32_t currentTier) {
    std::vector<BuddyCardEntry> entries;
    if (!cards) return entries;
    // Sorts pointers rather than records, so the caller's list keeps its order and no card is
    // copied. They point into that list, which must stay unchanged during the call.
    std::vector<const BuddyCardUnlock*> ordered;
    for (const auto& card : *cards) ordered.push_back(&card);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const BuddyCardUnlock* a, const BuddyCardUnlock* b) { return a->TierValue < b->TierValue; });
    std::set<std::string, std::less<>> seen;
    for (const auto* card : ordered) {
        // Since the list is already in tier order, the entry kept for a repeated code is the one
        // with the lowest tier. For A at tier 2, B at 0 and A at 1, the result is B at 0 then A at
        // 1, and both are unlocked when currentTier is 1.
        if (card->CardCode.empty() || !seen.insert(card->CardCode).second) continue;
        entries.push_back({card->CardCode, card->TierValue, currentTier >= card->TierValue});
    }
    return entries;
}

// ---- Buddy

Buddy::Buddy(cb::tables::BuddyRow row, BuddyTexts texts)
    : row_(std::move(row)),
      texts_(std::make_shared<const BuddyTexts>(std::move(texts))),
      displayNameKey_(SheetTextKey(SpecTableName, row_.CodeName, "DisplayName")) {}

std::string Buddy::DisplayName() const {
    // ResolveText's choice, without copying the fallback for a resolver that reads it by view.
    const std::string_view fallback = row_.DisplayName.empty() ? row_.CodeName.view() : row_.DisplayName.view();
    if (displayNameKey_ && texts_->Text) return texts_->Text(*displayNameKey_, fallback);
    return std::string(fallback);
}

std::string Buddy::IconName() const { return row_.Icon.empty() ? std::string(row_.CodeName) : std::string(row_.Icon); }

core::IconSpritePtr Buddy::Icon() const { return cb::core::IconAtlas::Get(ICON_ATLAS, IconName()); }

void Buddy::ReadCollider() const {
    if (colliderRead_) return;
    // Set before the cells are read, so a malformed cell warns once and not on each collider
    // query.
    colliderRead_ = true;
    colliderOffset_ = ReadVectorCell(row_.ColliderOffset, "ColliderOffset", row_.CodeName);
    colliderSize_ = ReadVectorCell(row_.ColliderSize, "ColliderSize", row_.CodeName);
}

Vector2 Buddy::BoxColliderOffset() const {
    ReadCollider();
    return colliderOffset_;
}

Vector2 Buddy::BoxColliderSize() const {
    ReadCollider();
    return colliderSize_;
}

int32_t Buddy::AscendCost(int32_t currentTier) const {
    // With three costs, tiers 0 to 2 have a price and tier 3 is the top. The 0 returned there
    // means that no promotion exists, so callers need MaxTier to tell it from a real cost of 0.
    if (currentTier < 0 || currentTier >= MaxTier()) return 0;
    return row_.FragmentCosts[static_cast<size_t>(currentTier)];
}

int32_t Buddy::PlayerHpBonus(int32_t level) const { return LevelBonus(row_.Hp_Def, row_.Hp_Level, level); }

int32_t Buddy::PlayerAtkBonus(int32_t level) const { return LevelBonus(row_.Atk_Def, row_.Atk_Level, level); }

const std::vector<BuddyCardUnlock>& Buddy::Cards() const {
    // A flag rather than a test for an empty list: a row whose tokens are all bad would otherwise
    // be parsed again, with its warnings, on each call.
    if (cardsRead_) return cards_;
    cardsRead_ = true;
    std::set<std::string, std::less<>> taken;
    for (const auto& cell : row_.Cards) {
        auto unlock = BuddyCardUnlock::Parse(cell, texts_);
        if (!unlock) {
            cb::log::Warning("[Buddy] Cards 토큰 파싱 실패 — 건너뜀. Buddy=" + std::string(row_.CodeName) + " token='" + std::string(cell) + "'");
            continue;
        }
        // Entries with an empty code skip the duplicate test and stay in the list, which is why
        // the deck and unlocked-code queries filter them out themselves.
        if (!unlock->CardCode.empty() && !taken.insert(unlock->CardCode).second) {
            cb::log::Warning("[Buddy] Cards에 같은 카드가 두 번 — 뒤엣것 무시. Buddy=" + std::string(row_.CodeName) + " Card=" +
                             unlock->CardCode);
            continue;
        }
        cards_.push_back(std::move(*unlock));
    }
    return cards_;
}

const std::vector<std::unique_ptr<BuddyTierUnlock>>& Buddy::TierBonuses() const {
    if (bonusesRead_) return bonuses_;
    bonusesRead_ = true;
    for (const auto& cell : row_.TierBonus) {
        auto bonus = BuddyTierUnlock::Parse(cell);
        if (!bonus) {
            cb::log::Warning("[Buddy] TierBonus 토큰 파싱 실패 — 건너뜀. Buddy=" + std::string(row_.CodeName) + " token='" + std::string(cell) + "'");
            continue;
        }
        bonuses_.push_back(std::move(bonus));
    }
    return bonuses_;
}

const std::vector<const IBuddyTierItem*>& Buddy::RoadmapItems() const {
    if (roadmapRead_) return roadmap_;
    roadmapRead_ = true;
    // These addresses stay valid because Cards and TierBonuses have finished building their lists
    // by the time they return, and do not grow them again.
    for (const auto& card : Cards()) roadmap_.push_back(&card);
    for (const auto& bonus : TierBonuses()) roadmap_.push_back(bonus.get());
    // Stability matters for ties: cards were added first, so at an equal tier a card comes before
    // a bonus, and each group keeps its sheet order.
    std::stable_sort(roadmap_.begin(), roadmap_.end(),
                     [](const IBuddyTierItem* a, const IBuddyTierItem* b) { return a->Tier() < b->Tier(); });
    return roadmap_;
}

const std::vector<std::string>& Buddy::UnlockedCardCodes(int32_t tier) const {
    // One lookup both finds and reserves the slot. A tier that unlocks nothing is cached as an
    // empty list, and references handed out earlier survive later insertions because map nodes do
    // not move.
    const auto [slot, made] = unlockedByTier_.try_emplace(tier);
    std::vector<std::string>& codes = slot->second;
    if (!made) return codes;
    std::set<std::string, std::less<>> seen;
    for (const auto& card : Cards()) {
        if (card.TierValue > tier || card.CardCode.empty() || !seen.insert(card.CardCode).second) continue;
        codes.push_back(card.CardCode);
    }
    return codes;
}

std::vector<std::string> Buddy::StartingDeck(int32_t tier) const {
    std::vector<std::string> deck;
    for (const auto& card : Cards()) {
        // Dropping counts of 0 or less also protects the cast below, where a negative count would
        // become a huge size. With A at tier 0 twice, B at tier 1 once and C at tier 0 with count
        // 0, tier 0 gives A, A and tier 1 gives A, A, B.
        if (card.TierValue > tier || card.StartCount <= 0 || card.CardCode.empty()) continue;
        deck.insert(deck.end(), static_cast<size_t>(card.StartCount), card.CardCode);
    }
    return deck;
}

int32_t Buddy::ManaAt(int32_t tier) const {
    int64_t mana = row_.Mana;
    for (const auto& bonus : TierBonuses()) {
        // Bonuses add up rather than replace each other: base mana 3 with +1 at tier 1 and +1 at
        // tier 3 gives 4 at tier 2 and 5 at tier 3.
        if (bonus->TierValue <= tier && dynamic_cast<const BuddyManaUnlock*>(bonus.get())) mana += bonus->Value;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(mana, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::vector<std::pair<std::string, int32_t>> Buddy::PlayerStatsAt(int32_t tier) const {
    // Two bonuses for the same stat give two pairs, so a caller that wants a total has to add them
    // up.
    std::vector<std::pair<std::string, int32_t>> stats;
    for (const auto& bonus : TierBonuses()) {
        const auto* stat = dynamic_cast<const BuddyPlayerStatUnlock*>(bonus.get());
        if (!stat || stat->TierValue > tier || stat->StatCode.empty()) continue;
        stats.emplace_back(stat->StatCode, stat->Value);
    }
    return stats;
}

}  // namespace cb::domain
