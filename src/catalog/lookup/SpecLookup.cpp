/*
 * Serves domain objects, table rows, lists and configuration values from one shared table set.
 * Rebuild swaps the set in, indexes its rows by code and empties the caches; most domain objects
 * are then made on first request through ObjectOf or ObjectAt and shared until the next rebuild,
 * while spirits and booties are made during it. Cards and buffs receive callbacks that point back
 * to this lookup, so it must outlive their use. The caches fill without locking, so one lookup
 * belongs to one thread.
 */
#include "catalog/lookup/SpecLookup.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/card/CardLevelUnlock.h"
#include "domain/creature/Buddy.h"
#include "domain/creature/Spirit.h"
#include "domain/creature/StatDef.h"
#include "domain/relic/Booty.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/RandomReward.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"
#include "domain/equip/Equip.h"
#include "profile/gacha/Gacha.h"
#include "tables/manager/SpecDataManager.h"
#include "catalog/lookup/ConfigText.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "catalog/lookup/NounTokenSource.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "text/description/DescriptionPipeline.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::catalog {

namespace {

// Gives the code below one plain function whose address can be passed on as the text resolver.
std::string LocalizeOrValue(std::string_view key, std::string_view fallback) {
    return cb::text::LocalizeOrValue(key, fallback);
}

}  // namespace

SpecLookup::SpecLookup() : currencyObjects_(this, &LocalizeOrValue) {}
SpecLookup::~SpecLookup() = default;

template <class Row>
const std::vector<Row>* SpecLookup::RowsOf() const {
    // Null means that no table set is held, which callers must tell apart from a sheet without
    // rows. The pointer is valid as long as the table set is.
    return tables_ ? &tables_->Of<Row>().All() : nullptr;
}

void SpecLookup::Build(const tables::SpecDataManager& spec) { Build(spec.Tables()); }

void SpecLookup::Build(std::shared_ptr<const tables::SpecTables> tables) { Rebuild(std::move(tables), true); }

// Differs from Build only in skipping the two CheckRows passes over relic and booty cells, so a
// bad cell is not reported here. Use it for tables that have been checked before.
void SpecLookup::BuildOverCheckedTables(std::shared_ptr<const tables::SpecTables> tables) { Rebuild(std::move(tables), false); }

// Whatever is derived from the tables has to be emptied or rebuilt in this method. A new cache
// that is forgotten here would go on answering from the old set, or keep pointers into rows that
// are freed at the end.
void SpecLookup::Rebuild(std::shared_ptr<const tables::SpecTables> tables, bool readBehaviorCells) {
    // The new tables are held before the old indexes are emptied, and the old tables are let
    // go only at the end, so no index ever points into released rows.
    std::shared_ptr<const tables::SpecTables> previous = std::move(tables_);
    // This must come before the index rebuilds, since RowsOf reads tables_.
    tables_ = std::move(tables);
    deckConfig_.reset();
    // This flag, not the pointer, decides whether Deck builds again, so both are reset.
    deckBuilt_ = false;

    gameConfigs_.Rebuild(RowsOf<::cb::tables::GameConfigRow>(), [](const auto& r) -> std::string_view { return r.Key; });
    parsedConfigs_.clear();
    parsedConfigs_.reserve(gameConfigs_.Size());
    for (const auto* row : gameConfigs_.Rows()) {
        const std::string_view value = row->Value;
        // Each value is read in all three ways once, at load. "1" gives an int, a float and a true
        // flag; "0.5" gives a float only. Entry i belongs to row i of the index, and
        // ParsedConfigOf relies on that pairing.
        parsedConfigs_.push_back({ConfigText::ReadInt(value), ConfigText::ReadFloat(value), ConfigText::ReadBool(value)});
    }
    // The odds are computed from configuration values, so they go when those change.
    cardOdds_.reset();

    const auto byCodeName = [](const auto& r) -> std::string_view { return r.CodeName; };
    currencies_.Rebuild(RowsOf<tables::ServerItemRow>(), byCodeName);
    enemyBehaviorInfos_.Rebuild(RowsOf<::cb::tables::EnemyBehaviorInfoRow>(), byCodeName);
    currencyObjects_.Clear(this);
    randomRewards_.Rebuild(RowsOf<::cb::tables::RandomRewardRow>(), byCodeName);
    // Slot i caches the object of index position i. Each Reset therefore follows the Rebuild of
    // its own index and takes the new size; in the other order the slots would be sized for the
    // old rows.
    randomRewardObjects_.Reset(randomRewards_.Size());
    equips_.Rebuild(RowsOf<::cb::tables::EquipRow>(), byCodeName);
    equipObjects_.Reset(equips_.Size());
    relics_.Rebuild(RowsOf<::cb::tables::RelicsRow>(), byCodeName);
    relicsObjects_.Reset(relics_.Size());
    // Relic behaviour cells are read once here, so a bad one is reported at load, not in play.
    if (const auto* relicRows = RowsOf<::cb::tables::RelicsRow>(); relicRows && readBehaviorCells)
        (void)cb::domain::Relics::CheckRows(*relicRows, ::cb::tables::BehaviorTypeRegistry::Shared());
    randomPoolRelics_.reset();
    buffs_.Rebuild(RowsOf<::cb::tables::BuffRow>(), byCodeName);
    buffObjects_.Reset(buffs_.Size());
    // The entries hold code views and positions of the old index. If kept, they would compare
    // against released text or return the position of another row.
    foundBuffs_.fill({});
    cards_.Rebuild(RowsOf<::cb::tables::CardRow>(), [](const auto& r) -> std::string_view { return r.CardCode; });
    cardObjects_.Reset(cards_.Size());
    foundCards_.fill({});
    cardAbilityRows_.clear();
    if (const auto* abilities = RowsOf<::cb::tables::Card_AbilityRow>()) {
        // Ability rows are grouped by card code in sheet order, as pointers into the table set, so
        // making a card needs no scan of the ability sheet.
        for (const auto& row : *abilities) cardAbilityRows_[row.CardCode].push_back(&row);
    }
    buddies_.Rebuild(RowsOf<::cb::tables::BuddyRow>(), byCodeName);
    buddyObjects_.Reset(buddies_.Size());
    BuildBuddyPieceIndex();
    shop_.Build(tables_);
    gachas_.Rebuild(RowsOf<::cb::tables::GachaRow>(), byCodeName);
    gachaObjects_.Reset(gachas_.Size());
    stats_.Rebuild(RowsOf<::cb::tables::StatRow>(), byCodeName);
    statDefs_.Reset(stats_.Size());
    allStatDefsCache_.reset();

    dailyMissions_.Rebuild(RowsOf<::cb::tables::DailyMissionRow>(), byCodeName);
    progress_.Build(tables_);
    campaigns_.Build(tables_);

    const auto* balance = RowsOf<::cb::tables::GameBalanceRow>();
    // Only the first row of the balance sheet is used; with no tables or no rows the pointer is
    // null.
    gameBalance_ = balance != nullptr && !balance->empty() ? &balance->front() : nullptr;

    lobby_.Build(tables_);
    BuildSpiritsAndBooties(readBehaviorCells);
    previous.reset();
}

void SpecLookup::BuildBuddyPieceIndex() {
    buddyByPieceCurrency_.clear();
    const auto* rows = RowsOf<::cb::tables::BuddyRow>();
    if (rows == nullptr) return;
    for (const auto& row : *rows) {
        // A buddy without a piece currency, or a row without a code, cannot be reached this way
        // and is left out.
        if (row.PieceCurrency.empty() || row.CodeName.empty()) continue;
        // The first buddy keeps a shared currency: if rows A and B both name currency P, P leads
        // to A and the warning names both.
        const auto [it, inserted] = buddyByPieceCurrency_.try_emplace(row.PieceCurrency, row.CodeName);
        if (!inserted) {
            const std::string kept(it->second);
            cb::log::Warning("[SpecLookup] PieceCurrency 중복: '" + row.PieceCurrency + "' 를 " + kept + " 와 " +
                             row.CodeName + " 가 공유 — " + kept + " 유지");
        }
    }
}

void SpecLookup::BuildSpiritsAndBooties(bool readBehaviorCells) {
    spiritIndex_.clear();
    spirits_.clear();
    if (const auto* rows = RowsOf<::cb::tables::SpiritRow>()) {
        for (const auto& row : *rows) {
            auto spirit = std::make_shared<const cb::domain::Spirit>(cb::domain::Spirit::FromSpec(row, &LocalizeOrValue));
            // The test comes after construction because it looks at the finished object's code,
            // not at the row.
            if (spirit->CodeName().empty()) continue;
            // The index takes the current list size, which is the position the spirit gets if it
            // is new. On a repeated code the later row replaces the object in place: rows X, Y, X
            // leave two entries, the second X and then Y.
            const auto [it, inserted] = spiritIndex_.try_emplace(spirit->CodeName(), spirits_.size());
            if (inserted) {
                spirits_.push_back(std::move(spirit));
            } else {
                spirits_[it->second] = std::move(spirit);
            }
        }
    }
    bootyIndex_.clear();
    booties_.clear();
    if (const auto* rows = RowsOf<::cb::tables::BootyRow>()) {
        // Reward behaviour cells are read once here, so a bad one is reported at load, not in play.
        if (readBehaviorCells) (void)cb::domain::Booty::CheckRows(*rows, ::cb::tables::BehaviorTypeRegistry::Shared());
        for (const auto& row : *rows) {
            auto booty = std::make_shared<const cb::domain::Booty>(
                cb::domain::Booty::FromSpec(row, cb::domain::TextResolver(&LocalizeOrValue)));
            if (booty->CodeName().empty()) continue;
            // Booties follow the same rule as spirits: the last row of a code wins and keeps the
            // position of the first.
            const auto [it, inserted] = bootyIndex_.try_emplace(booty->CodeName(), booties_.size());
            if (inserted) {
                booties_.push_back(std::move(booty));
            } else {
                booties_[it->second] = std::move(booty);
            }
        }
    }
}

// ---- Domain objects ----

template <class Object, class Row>
SpecLookup::Ptr<Object> SpecLookup::ObjectOf(CodeIndex<Row>& index, ObjectSlots<Object>& slots,
                                             std::string_view codeName) {
    // Turns the code into an index position, which is also the slot number. An unknown code gives
    // null and touches no slot.
    const int32_t at = index.Find(codeName);
    if (at == CodeIndex<Row>::NotFound) return nullptr;
    return ObjectAt(index, slots, static_cast<size_t>(at));
}

template <class Object, class Row>
SpecLookup::Ptr<Object> SpecLookup::ObjectAt(CodeIndex<Row>& index, ObjectSlots<Object>& slots, size_t position) {
    // The maker runs for a slot that has no object yet; later requests share the first one. The
    // position is not checked here, so it must come from the same index. The branch is picked at
    // compile time by object type, according to what each constructor takes.
    return slots.GetOrCreate(position, [&] {
        if constexpr (std::is_same_v<Object, cb::domain::StatDef> || std::is_same_v<Object, cb::domain::Equip> ||
                      std::is_same_v<Object, cb::domain::Relics>) {
            return std::make_shared<const Object>(index.RowAt(position), cb::domain::TextResolver(&LocalizeOrValue));
        } else if constexpr (std::is_same_v<Object, cb::domain::Buff>) {
            // The noun lookup holds this object's raw pointer, so a buff kept by a caller must not
            // resolve nouns once the lookup is gone.
            return std::make_shared<const Object>(index.RowAt(position), cb::domain::TextResolver(&LocalizeOrValue), nullptr,
                                                  NounTokenSource::FromLookup(this));
        } else if constexpr (std::is_same_v<Object, cb::domain::Card>) {
            const auto& row = index.RowAt(position);
            // A card without ability rows is normal and gets an empty list; otherwise
            // CardAbility::Select receives the rows grouped for its code during Rebuild.
            const auto rows = cardAbilityRows_.find(row.CardCode);
            auto abilities = rows == cardAbilityRows_.end()
                                 ? std::vector<cb::domain::CardAbility>{}
                                 : cb::domain::CardAbility::Select(row.CardCode, rows->second);
            return std::make_shared<const Object>(row, std::move(abilities), cb::domain::TextResolver(&LocalizeOrValue), nullptr,
                                                  CardLinks());
        } else if constexpr (std::is_same_v<Object, cb::domain::Buddy>) {
            cb::domain::BuddyTexts texts;
            texts.Text = &LocalizeOrValue;
            texts.FormatOne = [](std::string_view key, const std::string& argument) {
                return cb::text::LocalizeFormat(key, argument);
            };
            // Holds the table set it reads, so a buddy kept past a reload still names its cards.
            texts.CardName = [tables = tables_](std::string_view cardCode) -> std::optional<std::string> {
                if (!tables || cardCode.empty()) return std::nullopt;
                // Scans the captured table set instead of using cards_, because that index may by
                // then describe newer tables. The first row with the code wins.
                for (const auto& row : tables->Of<::cb::tables::CardRow>().All()) {
                    if (row.CardCode == cardCode) {
                        // For the code "Strike" the text key is "Card.Strike.DisplayName", with
                        // the row's own name as the fallback.
                        return LocalizeOrValue("Card." + std::string(cardCode) + ".DisplayName", row.DisplayName);
                    }
                }
                return std::nullopt;
            };
            return std::make_shared<const Object>(index.RowAt(position), std::move(texts));
        } else {
            // The remaining types are built from their row alone.
            return std::make_shared<const Object>(index.RowAt(position));
        }
    });
}

template <class Object, class Row>
SpecLookup::List<Object> SpecLookup::AllOf(CodeIndex<Row>& index, ObjectSlots<Object>& slots) {
    List<Object> out;
    out.reserve(index.Size());
    // Goes through ObjectOf, so the list follows index order and shares its objects with the
    // single lookups. The first call makes every object that does not exist yet.
    for (const auto code : index.Codes()) {
        if (auto object = ObjectOf(index, slots, code)) out.push_back(std::move(object));
    }
    return out;
}

cb::domain::CardTableLinks SpecLookup::CardLinks() {
    // The links are callables, so filling them in builds no other card or buff. They hold a raw
    // pointer to this lookup: a card kept across a rebuild gets answers from the new tables, and
    // none may be called after the lookup is destroyed.
    cb::domain::CardTableLinks links;
    links.CardTemplates = [this](std::string_view code) { return CardObject(code); };
    links.BuffTemplates = [this](std::string_view code) { return BuffObject(code); };
    links.Nouns = [this](cb::domain::CardExtraInfoType kind, std::string_view code) { return NounText(kind, code); };
    links.GradePrice = [this](tables::CardCategory category) -> std::optional<int32_t> {
        // Without tables the price is none; CardGradeBasePrice alone would answer with its
        // built-in default, such as 60.
        if (!tables_) return std::nullopt;
        return CardGradeBasePrice(category);
    };
    return links;
}

std::optional<cb::domain::CardNounText> SpecLookup::NounText(cb::domain::CardExtraInfoType kind, std::string_view code) {
    using Kind = cb::domain::CardExtraInfoType;
    if (code.empty()) return std::nullopt;
    switch (kind) {
        case Kind::Relic: {
            // The row is needed beside the object because the icon key is read from it. When that
            // key is empty, the relic's code serves as the icon name.
            const int32_t at = relics_.Find(code);
            if (at == CodeIndex<tables::RelicsRow>::NotFound) return std::nullopt;
            const auto& row = relics_.RowAt(static_cast<size_t>(at));
            // The relic's own description: its value slots quote its behaviours.
            const auto relic = RelicsObject(code);
            if (!relic) return std::nullopt;
            return cb::domain::CardNounText{relic->DisplayName(), relic->Description(NounTokenSource::FromLookup(this)), "Relic",
                                            row.IconKey.empty() ? std::string(code) : std::string(row.IconKey)};
        }
        case Kind::Stat: {
            const auto stat = StatDef(code);
            if (!stat) return std::nullopt;
            return cb::domain::CardNounText{stat->DisplayName(), stat->Description(), "Stat", stat->Icon()};
        }
        case Kind::Item:
        // Items and currencies come from the same source. Their atlas comes from the icon itself,
        // whereas relics and stats use a fixed atlas name.
        case Kind::Currency: {
            const auto currency = CurrencyObject(code);
            if (!currency) return std::nullopt;
            const auto icon = currency->Icon();
            return cb::domain::CardNounText{currency->DisplayName(), currency->Description(), icon.Atlas, icon.Name};
        }
        default:
            return std::nullopt;
    }
}

SpecLookup::Ptr<cb::profile::Currency> SpecLookup::CurrencyObject(std::string_view codeName) {
    if (codeName.empty()) return nullptr;
    return currencyObjects_.CurrencyObject(codeName);
}

SpecLookup::Ptr<cb::domain::RandomReward> SpecLookup::RandomRewardObject(std::string_view codeName) {
    return ObjectOf(randomRewards_, randomRewardObjects_, codeName);
}
SpecLookup::Ptr<cb::domain::Buddy> SpecLookup::BuddyObject(std::string_view codeName) {
    return ObjectOf(buddies_, buddyObjects_, codeName);
}
SpecLookup::Ptr<cb::domain::Equip> SpecLookup::EquipObject(std::string_view codeName) {
    return ObjectOf(equips_, equipObjects_, codeName);
}
SpecLookup::Ptr<cb::domain::Relics> SpecLookup::RelicsObject(std::string_view codeName) {
    return ObjectOf(relics_, relicsObjects_, codeName);
}
template <class Row>
int32_t SpecLookup::FoundPosition(const CodeIndex<Row>& index, FoundCodes& found, std::string_view codeName) {
    // Fibonacci hashing of the address: codes kept side by side spread over the slots.
    const auto slot = static_cast<size_t>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(codeName.data())) * 0x9E3779B97F4A7C15ull) >>
                                          (64 - kFoundSlotBits));
    // A small cache in front of the index. The address of the text picks the slot, but the content
    // decides a match, so a buffer reused for another code cannot give a wrong position. The shift
    // keeps the top kFoundSlotBits bits, so the array needs two to that power entries.
    FoundCode& last = found[slot];
    // An empty Code marks an unused slot. Without the first test an empty request would match it
    // and return whatever position it holds.
    if (last.Code.empty() || last.Code != codeName) {
        const int32_t at = index.Find(codeName);
        // Unknown codes are not stored, so they search the index each time and leave the slot's
        // earlier entry in place.
        if (at == CodeIndex<Row>::NotFound) return at;
        // Stores the index's own view of the code, not the caller's, so the entry stays readable
        // after the caller's string is gone.
        last = {index.Codes()[static_cast<size_t>(at)], static_cast<size_t>(at)};
    }
    return static_cast<int32_t>(last.At);
}

SpecLookup::Ptr<cb::domain::Buff> SpecLookup::BuffObject(std::string_view codeName) {
    // Buffs and cards find their position through the address cache; the other object types go
    // through ObjectOf.
    const int32_t at = FoundPosition(buffs_, foundBuffs_, codeName);
    if (at == CodeIndex<::cb::tables::BuffRow>::NotFound) return nullptr;
    return ObjectAt(buffs_, buffObjects_, static_cast<size_t>(at));
}
SpecLookup::Ptr<cb::domain::Card> SpecLookup::CardObject(std::string_view codeName) {
    const int32_t at = FoundPosition(cards_, foundCards_, codeName);
    if (at == CodeIndex<::cb::tables::CardRow>::NotFound) return nullptr;
    return ObjectAt(cards_, cardObjects_, static_cast<size_t>(at));
}
SpecLookup::Ptr<cb::profile::Gacha> SpecLookup::GachaObject(std::string_view codeName) {
    return ObjectOf(gachas_, gachaObjects_, codeName);
}
SpecLookup::Ptr<cb::domain::StatDef> SpecLookup::StatDef(std::string_view codeName) {
    return ObjectOf(stats_, statDefs_, codeName);
}

SpecLookup::Ptr<cb::domain::Spirit> SpecLookup::Spirit(std::string_view codeName) const {
    // Nothing is made on demand here, which is why this method can be const. The shared pointer
    // keeps the spirit alive for its holder even after a rebuild replaces the list.
    const auto it = spiritIndex_.find(codeName);
    return it == spiritIndex_.end() ? nullptr : spirits_[it->second];
}

SpecLookup::Ptr<cb::domain::Booty> SpecLookup::BootyObject(std::string_view codeName) const {
    const auto it = bootyIndex_.find(codeName);
    return it == bootyIndex_.end() ? nullptr : booties_[it->second];
}

// ---- Lists ----

SpecLookup::List<cb::domain::Equip> SpecLookup::AllEquips() { return AllOf(equips_, equipObjects_); }
SpecLookup::List<cb::domain::Relics> SpecLookup::AllRelics() { return AllOf(relics_, relicsObjects_); }
SpecLookup::List<cb::domain::Buff> SpecLookup::AllBuffs() { return AllOf(buffs_, buffObjects_); }
SpecLookup::List<cb::domain::Card> SpecLookup::AllCards() { return AllOf(cards_, cardObjects_); }

SpecLookup::Ptr<SpecLookup::List<cb::domain::StatDef>> SpecLookup::AllStatDefs() {
    // The list itself is cached and shared, so repeated calls return the same pointer until
    // Rebuild drops it.
    if (!allStatDefsCache_) allStatDefsCache_ = std::make_shared<const List<cb::domain::StatDef>>(AllOf(stats_, statDefs_));
    return allStatDefsCache_;
}

SpecLookup::List<cb::domain::Relics> SpecLookup::RelicsObjects(std::span<const std::string> codeNames) {
    List<cb::domain::Relics> out;
    out.reserve(codeNames.size());
    for (const auto& code : codeNames) {
        // Unknown codes are dropped and repeated ones kept: A, an unknown code and A give two
        // entries, so positions in the result need not match those in the input.
        if (auto relic = RelicsObject(code)) out.push_back(std::move(relic));
    }
    return out;
}

SpecLookup::Ptr<SpecLookup::List<cb::domain::Relics>> SpecLookup::RandomPoolRelics() {
    // Tests the pointer, not the contents, so a pool that came out empty is not computed again.
    if (randomPoolRelics_) return randomPoolRelics_;
    auto list = std::make_shared<List<cb::domain::Relics>>();
    if (const auto* rows = RowsOf<::cb::tables::RelicsRow>()) {
        for (const auto& row : *rows) {
            if (!row.IsRandomPool) continue;
            if (auto relic = RelicsObject(row.CodeName)) list->push_back(std::move(relic));
        }
    }
    randomPoolRelics_ = std::move(list);
    return randomPoolRelics_;
}

SpecLookup::Ptr<cb::profile::Currency> SpecLookup::CurrencyByItemId(int64_t itemId) {
    for (const auto* row : currencies_.Rows()) {
        // Compares in 64 bits so that a large unsigned id does not wrap onto a negative one: a row
        // id of 4294967295 does not match -1. The scan returns the first row that fits.
        if (static_cast<int64_t>(row->ItemId) == itemId) return CurrencyObject(row->CodeName);
    }
    return nullptr;
}

SpecLookup::Ptr<cb::domain::Buddy> SpecLookup::BuddyByPieceCurrency(std::string_view currencyCode) {
    if (currencyCode.empty()) return nullptr;
    const auto it = buddyByPieceCurrency_.find(currencyCode);
    // The map gives the buddy's code, and BuddyObject turns that into the shared object.
    return it == buddyByPieceCurrency_.end() ? nullptr : BuddyObject(it->second);
}

// ---- Deck and card rows ----

SpecLookup::Ptr<cb::domain::DeckConfig> SpecLookup::Deck() {
    if (!deckBuilt_) BuildDeck();
    return deckConfig_;
}

void SpecLookup::BuildDeck() {
    // Set before the work starts, so a nested call to Deck would return null instead of building
    // again without end.
    deckBuilt_ = true;
    cb::domain::DeckConfig::CardList all;
    cb::domain::DeckConfig::CardList beginning;
    std::vector<tables::CardRoute> routeOrder;
    std::vector<cb::domain::DeckConfig::CardList> routeCards;
    if (const auto* rows = RowsOf<::cb::tables::CardRow>()) {
        for (const auto& row : *rows) {
            // Cards that are not collectible stay out of all the lists, including the beginning
            // deck, whatever their BeginningCount says.
            if (row.CardCode.empty() || !row.IsCollectible) continue;
            auto card = CardObject(row.CardCode);
            if (!card) continue;
            all.push_back(card);
            // Adds the same shared card once per copy: a count of 3 gives three entries, zero or
            // less gives none.
            for (int32_t i = 0; i < row.BeginningCount; ++i) beginning.push_back(card);
            if (row.Route != tables::CardRoute::None) {
                // routeOrder and routeCards run in parallel, with routes in order of first
                // appearance. Cards with routes R2, R1, R2 give the order R2, R1, with two cards
                // under the first.
                size_t at = 0;
                while (at < routeOrder.size() && routeOrder[at] != row.Route) ++at;
                if (at == routeOrder.size()) {
                    routeOrder.push_back(row.Route);
                    routeCards.emplace_back();
                }
                routeCards[at].push_back(card);
            } else if (row.IsTheme) {
                // The card itself stays in the full list; only its theme flag has no effect here.
                cb::log::Warning("[SpecLookup.BuildDeck] IsTheme는 루트 카드 전용 — Route=None이라 무시됨: " + row.CardCode);
            }
        }
    }
    std::vector<cb::domain::DeckRoute> routes;
    routes.reserve(routeOrder.size());
    // The card lists are moved out, so routeCards must not be read after this loop.
    for (size_t i = 0; i < routeOrder.size(); ++i) routes.emplace_back(routeOrder[i], std::move(routeCards[i]));
    deckConfig_ = std::make_shared<const cb::domain::DeckConfig>(std::move(all), std::move(beginning), std::move(routes));
}

const ::cb::tables::CardRow* SpecLookup::FirstCardRow(std::string_view codeName) const {
    if (codeName.empty()) return nullptr;
    const auto* rows = RowsOf<::cb::tables::CardRow>();
    if (rows == nullptr) return nullptr;
    // A linear scan in which the first row of a repeated code wins, regardless of how the index
    // treats repeats.
    for (const auto& row : *rows) {
        if (row.CardCode == codeName) return &row;
    }
    return nullptr;
}

bool SpecLookup::IsCardLocked(std::string_view codeName) const {
    const auto* row = FirstCardRow(codeName);
    // An unknown code counts as not locked, so this cannot be used to test whether a card exists.
    return row != nullptr && row->IsLock;
}

int32_t SpecLookup::CardLockDia(std::string_view codeName) const {
    const auto* row = FirstCardRow(codeName);
    return row != nullptr ? row->LockDia : 0;
}

std::vector<cb::domain::CardLevelUnlock> SpecLookup::CardLevelUnlocks(std::string_view codeName) const {
    const auto* row = FirstCardRow(codeName);
    if (row == nullptr) return {};
    return cb::domain::CardLevelUnlock::ParseAll(row->LevelUnlocks.ToVector<std::string>());
}

std::pair<int32_t, int32_t> SpecLookup::CardLeveledStat(std::string_view codeName, int32_t level) const {
    const auto* row = cards_.Get(codeName);
    if (row == nullptr) return {0, 0};
    // Level 1 and anything below it give the base values. With DefAtk 10 and LevelAtk 3, level 5
    // makes four steps and 22 attack.
    const int32_t n = level < 2 ? 0 : level - 1;
    // 32-bit arithmetic that wraps like the rule's integers, without signed overflow.
    const auto wrap = [](int32_t base, int32_t step, int32_t count) {
        return static_cast<int32_t>(static_cast<uint32_t>(base) +
                                    static_cast<uint32_t>(step) * static_cast<uint32_t>(count));
    };
    return {wrap(row->DefAtk, row->LevelAtk, n), wrap(row->DefHp, row->LevelHp, n)};
}

// ---- Game configuration ----

std::optional<std::string_view> SpecLookup::ConfigRawValue(std::string_view key) const {
    const auto* row = gameConfigs_.Get(key);
    if (row == nullptr) return std::nullopt;
    // The view points into the table row and must not outlive the table set. A row with an empty
    // value still counts as present.
    return std::string_view(row->Value);
}

std::string SpecLookup::ConfigString(std::string_view key, std::string_view defaultValue) const {
    const auto raw = ConfigRawValue(key);
    // The default stands in for a missing key only; a configured empty text comes back empty.
    return std::string(raw ? *raw : defaultValue);
}

const SpecLookup::ParsedConfig* SpecLookup::ParsedConfigOf(std::string_view key) const {
    const int32_t at = gameConfigs_.Find(key);
    // The index position is used directly in parsedConfigs_, which works because Rebuild fills
    // both in the same order.
    return at == CodeIndex<::cb::tables::GameConfigRow>::NotFound ? nullptr : &parsedConfigs_[static_cast<size_t>(at)];
}

int32_t SpecLookup::ConfigInt(std::string_view key, int32_t defaultValue) const {
    const ParsedConfig* parsed = ParsedConfigOf(key);
    // A missing key and a value that does not read both give the default: "abc" with a default of
    // 4 gives 4.
    return parsed != nullptr ? parsed->Int.value_or(defaultValue) : defaultValue;
}

float SpecLookup::ConfigFloat(std::string_view key, float defaultValue) const {
    const ParsedConfig* parsed = ParsedConfigOf(key);
    return parsed != nullptr ? parsed->Float.value_or(defaultValue) : defaultValue;
}

bool SpecLookup::ConfigBool(std::string_view key, bool defaultValue) const {
    const ParsedConfig* parsed = ParsedConfigOf(key);
    return parsed != nullptr ? parsed->Bool.value_or(defaultValue) : defaultValue;
}

// ---- Formulas and configured constants ----

float SpecLookup::DefaultCardCoeff(tables::CardCategory cat) {
    // These apply when the configuration has no readable coefficient for the category. A value
    // outside the enum gives 0, which CardLevelUpCount then raises to its minimum of 1.
    switch (cat) {
        case tables::CardCategory::Normal: return 2.1f;
        case tables::CardCategory::Curse: return 0.0f;
        case tables::CardCategory::Special: return 0.02f;
        case tables::CardCategory::Rare: return 1.3f;
        case tables::CardCategory::Hero: return 0.65f;
        case tables::CardCategory::Event: return 1.3f;
    }
    return 0.0f;
}

int32_t SpecLookup::CardLevelUpCount(std::string_view codeName, int32_t level) const {
    const auto* row = cards_.Get(codeName);
    // Zero is reserved for unknown and non-collectible cards; any other card needs at least 1.
    if (row == nullptr || !row->IsCollectible) return 0;
    const auto category = row->CardCategory;
    // The name becomes part of the configuration key. A value outside the enum uses its number, so
    // 42 would look up "CardLevelUp_42_Coeff".
    const std::string name = tables::IsDefined(category) ? std::string(tables::ToName(category))
                                                 : std::to_string(static_cast<int32_t>(category));
    const float c = ConfigFloat("CardLevelUp_" + name + "_Coeff", DefaultCardCoeff(category));
    const double l = level >= 2 ? static_cast<double>(level) : 1.0;
    // Grows with the square of the level: a coefficient of 2.1 at level 3 gives 18.9, which rounds
    // to 19.
    const double x = (l * static_cast<double>(c)) * l;
    // A half rounds away from zero; the result is taken into the 32-bit range.
    const double r = std::round(x);
    int32_t rounded = 0;
    // Converting NaN or an out-of-range double to an integer is undefined, so these cases are
    // sorted out before the cast. NaN needs its own test because it fails every comparison.
    if (std::isnan(r)) {
        rounded = 0;
    } else if (r >= 2147483647.0) {
        rounded = INT32_MAX;
    } else if (r <= -2147483648.0) {
        rounded = INT32_MIN;
    } else {
        rounded = static_cast<int32_t>(r);
    }
    return rounded > 1 ? rounded : 1;
}

int32_t SpecLookup::BuddyLevelUpCost(int32_t level) const {
    int32_t d = ConfigInt("BuddyLevelUpCurrency_Divisor", 4);
    // A divisor of zero or less would break the division or turn the cost negative, so it falls
    // back to the default.
    if (d < 1) d = 4;
    const int64_t l = level >= 2 ? level : 1;
    // Integer division drops the remainder: with divisor 4, level 2 costs 9 / 4 = 2 and level 5
    // costs 36 / 4 = 9. The 64-bit type keeps the square from overflowing even at the highest
    // 32-bit level.
    const int64_t cost = (l + 1) * (l + 1) / d;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(cost)));
}

std::string SpecLookup::CardGradeColorHex(tables::CardCategory category) const {
    const char* key = nullptr;
    const char* fallback = nullptr;
    switch (category) {
        case tables::CardCategory::Normal: key = "CardGrade_Color_Normal", fallback = "CCC4B5"; break;
        case tables::CardCategory::Curse: key = "CardGrade_Color_Curse", fallback = "B280FF"; break;
        case tables::CardCategory::Special: key = "CardGrade_Color_Special", fallback = "FFD966"; break;
        case tables::CardCategory::Rare: key = "CardGrade_Color_Rare", fallback = "99CCFF"; break;
        case tables::CardCategory::Hero: key = "CardGrade_Color_Hero", fallback = "FF8080"; break;
        case tables::CardCategory::Event: key = "CardGrade_Color_Event", fallback = "66FF99"; break;
    }
    // The key stays null only for a value outside the enum, which gets white without a
    // configuration lookup.
    if (key == nullptr) return "FFFFFF";
    const auto raw = ConfigRawValue(key);
    // The fallback replaces a missing row, not an empty or odd value; a configured text is
    // returned exactly as written.
    return std::string(raw ? *raw : std::string_view(fallback));
}

int32_t SpecLookup::CardGradeBasePrice(tables::CardCategory category) const {
    switch (category) {
        case tables::CardCategory::Curse: return ConfigInt("CardGrade_Price_Curse", 80);
        case tables::CardCategory::Special: return ConfigInt("CardGrade_Price_Special", 200);
        case tables::CardCategory::Rare: return ConfigInt("CardGrade_Price_Rare", 100);
        case tables::CardCategory::Hero: return ConfigInt("CardGrade_Price_Hero", 160);
        case tables::CardCategory::Event: return ConfigInt("CardGrade_Price_Event", 120);
        case tables::CardCategory::Normal: break;
    }
    // Normal cards and values outside the enum both end here. A configured price of 0 is kept,
    // since only a missing or unreadable value takes the default.
    return ConfigInt("CardGrade_Price_Normal", 60);
}

SpecLookup::Ptr<cb::domain::CardOdds> SpecLookup::CardOdds() {
    // Built once from the configuration and shared until Rebuild resets it.
    if (cardOdds_) return cardOdds_;
    const float rareBase = ConfigFloat("CardOdds_RareBase", 0.22f);
    const float heroBase = ConfigFloat("CardOdds_HeroBase", 0.08f);
    const float eliteBossRareBase = ConfigFloat("CardOdds_EliteBossRareBase", 0.6f);
    const float eliteBossHeroBase = ConfigFloat("CardOdds_EliteBossHeroBase", 0.4f);
    const float increment = ConfigFloat("CardOdds_PityIncrement", 0.03f);
    const float cap = ConfigFloat("CardOdds_PityCap", 0.35f);
    const float penalty = ConfigFloat("CardOdds_PityPenalty", -0.15f);
    const int32_t rareRequiresNormal = ConfigInt("CardOdds_RareRequiresNormal", 9);
    const int32_t heroRequiresNormal = ConfigInt("CardOdds_HeroRequiresNormal", 9);
    const int32_t heroRequiresRare = ConfigInt("CardOdds_HeroRequiresRare", 2);
    const float hintCardWeight = ConfigFloat("CardOdds_HintCardWeight", 5.0f);
    // The arguments are matched by position, and most are floats, so the compiler would not notice
    // two of them swapped. Keep this order in step with the constructor.
    cardOdds_ = std::make_shared<const cb::domain::CardOdds>(rareBase, heroBase, eliteBossRareBase, eliteBossHeroBase,
                                                             increment, cap, penalty, rareRequiresNormal,
                                                             heroRequiresNormal, heroRequiresRare, hintCardWeight);
    return cardOdds_;
}

}  // namespace cb::catalog
