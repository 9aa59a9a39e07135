/*
 * Implements a reward item as a variant of five kinds that stores only a code and numbers.
 * Accessors for stored data go straight to the variant, while grade, icon, name and domain objects
 * are asked of a lookup the caller passes each time, with a fallback when it has no answer.
 * ParseReward builds items from cells through the reward grammar, and Aggregate merges currencies.
 * The order of the alternatives in Kind ties together the kind names, the ObtainableItemType
 * values and the variant index.
 */
#include "text/tokens/ObtainableItem.h"

#include <limits>
#include <map>

#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/RecordText.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/ValueHash.h"

namespace cb::text {
namespace {

// Merges several lambdas into one callable, so std::visit picks the one that takes the current
// kind. A kind added to the variant without its own lambda stops the build.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string_view KindName(const ObtainableItem::Kind& kind) {
    // Indexed by the variant's position, so the names must stay in the order of the alternatives
    // in Kind.
    static constexpr std::string_view kNames[] = {"CurrencyObtain", "EquipObtain", "CardObtain", "BuddyObtain",
                                                  "RandomObtain"};
    return kNames[kind.index()];
}

}  // namespace

Grade CardGradeOf(CardCategory category) {
    switch (category) {
        case CardCategory::Special:
            return Grade::SSS;
        case CardCategory::Rare:
            return Grade::A;
        case CardCategory::Hero:
            return Grade::S;
        default:
            return Grade::C;
    }
}

ObtainableItem ObtainableItem::FromCurrency(const text::CurrencyValue* value) {
    // The empty code makes later lookups stop early, so such an item shows grade C, no icon and no
    // name.
    if (value == nullptr) return CurrencyObtain({}, 0);
    return CurrencyObtain(value->CodeName, value->Value);
}

ObtainableItem ObtainableItem::FromEquip(std::string code, text::Grade grade, int32_t gradeLevel) {
    return EquipObtain(std::move(code), grade, gradeLevel);
}

ObtainableItem ObtainableItem::FromCard(std::string code, int32_t count) { return CardObtain(std::move(code), count); }

ObtainableItem ObtainableItem::FromBuddy(std::string code, int32_t amount) {
    return BuddyObtain(std::move(code), amount);
}

ObtainableItem ObtainableItem::FromRandom(std::string code, int32_t count) {
    return RandomObtain(std::move(code), count);
}

// Coin 100, card C1, Coin 50, Dia 5 becomes Coin 150, Dia 5, card C1: currencies move to the
// front, even when another item came first.
std::vector<ObtainableItem> ObtainableItem::Aggregate(std::span<const ObtainableItem> items) {
    std::vector<std::string> codes;
    // The map sorts by code, so the separate list of codes is what preserves first-appearance
    // order. Totals are 64-bit so that adding 32-bit amounts does not overflow before the limit is
    // applied.
    std::map<std::string, int64_t, std::less<>> totals;
    std::vector<ObtainableItem> others;
    for (const auto& item : items) {
        if (const auto* currency = item.As<CurrencyObtain>()) {
            // An existing total is left untouched by try_emplace; inserted is true only the first
            // time a code appears, which keeps the list of codes free of duplicates.
            const auto [slot, inserted] = totals.try_emplace(currency->Code, 0);
            if (inserted) codes.push_back(currency->Code);
            slot->second += currency->Amount;
        } else {
            others.push_back(item);
        }
    }
    std::vector<ObtainableItem> result;
    result.reserve(codes.size() + others.size());
    for (const auto& code : codes) {
        int64_t total = totals.find(code)->second;
        // The limit applies to the finished sum, not to each step: 2147483647 + 1 - 1 still gives
        // 2147483647, and without the -1 the total 2147483648 is cut to 2147483647.
        if (total > std::numeric_limits<int32_t>::max()) total = std::numeric_limits<int32_t>::max();
        if (total < std::numeric_limits<int32_t>::min()) total = std::numeric_limits<int32_t>::min();
        result.emplace_back(CurrencyObtain(code, static_cast<int32_t>(total)));
    }
    for (auto& other : others) result.push_back(std::move(other));
    return result;
}

// «Equip,E1,s,2» matches the Equip variant, passes the code test, reads s as grade S and 2 as the
// level, and becomes E1 at S, level 2.
std::optional<ObtainableItem> ObtainableItem::ParseReward(std::string_view cell) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::Reward(), cell);
    if (!match) return std::nullopt;
    std::string code = match->Str("Code");
    if (code.empty()) return std::nullopt;
    // Dereferencing the tag relies on the reward grammar being tagged in every variant.
    const std::string& tag = *match->Variant().Tag();
    if (tag == "Equip") {
        const auto grade = GradeFromName(match->Str("Grade"), true);
        const auto level = match->TryInt("GradeLevel");
        if (!grade || !level) return std::nullopt;
        return FromEquip(std::move(code), *grade, *level);
    }
    // These names must match the reward grammar: Card and Random call their number Count, Currency
    // and Buddy call it Amount.
    const std::string_view numberField = tag == "Card" || tag == "Random" ? "Count" : "Amount";
    const auto number = match->TryInt(numberField);
    if (!number) return std::nullopt;
    if (tag == "Currency") return ObtainableItem(CurrencyObtain(std::move(code), *number));
    if (tag == "Card") return FromCard(std::move(code), *number);
    if (tag == "Buddy") return FromBuddy(std::move(code), *number);
    // Random is the only tag left at this point. A further variant added to the grammar would also
    // end up here unless it gets its own branch.
    return FromRandom(std::move(code), *number);
}

ObtainableItemType ObtainableItem::ObtainableItemType() const {
    // The enumeration has to number the kinds from 0 in the order of Kind, or items would be
    // looked up as the wrong kind.
    return static_cast<text::ObtainableItemType>(kind_.index());
}

const std::string& ObtainableItem::Code() const {
    // The explicit return type matters: without it the lambda would return a copy and the method a
    // dangling reference. The reference is good only as long as the item lives and keeps its kind.
    return std::visit([](const auto& item) -> const std::string& { return item.Code; }, kind_);
}

int32_t ObtainableItem::Value() const {
    // std::visit requires the same return type from every lambda, hence the explicit int32_t for
    // equipment.
    return std::visit(Overloaded{[](const CurrencyObtain& i) { return i.Amount; },
                                 [](const EquipObtain&) { return int32_t{1}; },
                                 [](const CardObtain& i) { return i.Count; },
                                 [](const BuddyObtain& i) { return i.Amount; },
                                 [](const RandomObtain& i) { return i.Count; }},
                      kind_);
}

void ObtainableItem::SetValue(int32_t value) {
    std::visit(Overloaded{[&](CurrencyObtain& i) { i.Amount = value; }, [](EquipObtain&) {},
                          [&](CardObtain& i) { i.Count = value; }, [&](BuddyObtain& i) { i.Amount = value; },
                          [&](RandomObtain& i) { i.Count = value; }},
               kind_);
}

int32_t ObtainableItem::EquipGradeLevel() const {
    const auto* equip = As<EquipObtain>();
    return equip != nullptr ? equip->GradeLevel : 0;
}

std::optional<CurrencyValue> ObtainableItem::CurrencyValue() const {
    const auto* currency = As<CurrencyObtain>();
    if (currency == nullptr) return std::nullopt;
    // The text:: prefix is needed because inside the class the plain name means this method, not
    // the type.
    return text::CurrencyValue(currency->Code, currency->Amount);
}

// Sits on the currency kind itself, so a caller holding an ObtainableItem reaches it through
// As<CurrencyObtain>().
std::shared_ptr<const cb::profile::Currency> CurrencyObtain::Currency(const IObtainableLookup* lookup) const {
    if (lookup == nullptr || Code.empty()) return nullptr;
    return lookup->CurrencyObject(Code);
}

std::shared_ptr<const cb::domain::Equip> ObtainableItem::Equip(const IObtainableLookup* lookup) const {
    const auto* equip = As<EquipObtain>();
    // The kind is tested first, so a card or buddy that shares the code is never looked up as
    // equipment.
    if (equip == nullptr || lookup == nullptr || equip->Code.empty()) return nullptr;
    return lookup->EquipObject(equip->Code);
}

std::shared_ptr<const cb::domain::Card> ObtainableItem::Card(const IObtainableLookup* lookup) const {
    const auto* card = As<CardObtain>();
    if (card == nullptr || lookup == nullptr || card->Code.empty()) return nullptr;
    return lookup->CardObject(card->Code);
}

std::shared_ptr<const cb::domain::Buddy> ObtainableItem::Buddy(const IObtainableLookup* lookup) const {
    const auto* buddy = As<BuddyObtain>();
    if (buddy == nullptr || lookup == nullptr || buddy->Code.empty()) return nullptr;
    return lookup->BuddyObject(buddy->Code);
}

std::shared_ptr<const cb::domain::RandomReward> ObtainableItem::RandomReward(const IObtainableLookup* lookup) const {
    const auto* random = As<RandomObtain>();
    if (random == nullptr || lookup == nullptr || random->Code.empty()) return nullptr;
    return lookup->RandomRewardObject(random->Code);
}

bool ObtainableItem::IsResolved(const IObtainableLookup* lookup) const {
    return lookup != nullptr && !Code().empty() && lookup->Find(ObtainableItemType(), Code()).has_value();
}

Grade ObtainableItem::Grade(const IObtainableLookup* lookup) const {
    // Equipment answers before the lookup is tested, so its grade shows even with a null lookup or
    // a missing row.
    if (const auto* equip = As<EquipObtain>()) return equip->EquipGrade;
    if (lookup == nullptr || Code().empty()) return text::Grade::C;
    const auto info = lookup->Find(ObtainableItemType(), Code());
    if (!info) return text::Grade::C;
    // ItemGrade is not meant for cards, so their grade comes from the category: a Rare card gives
    // A whatever ItemGrade holds.
    if (As<CardObtain>() != nullptr) return CardGradeOf(info->Category);
    return info->ItemGrade;
}

std::optional<IconRef> ObtainableItem::Icon(const IObtainableLookup* lookup) const {
    if (lookup == nullptr || Code().empty()) return std::nullopt;
    const auto info = lookup->Find(ObtainableItemType(), Code());
    if (!info) return std::nullopt;
    if (As<CardObtain>() != nullptr) {
        // Cards ignore the row's icon. A category whose text is Hero gives the name Card_Hero.
        return IconRef{"RandomReward", "Card_" + std::string(text::ToString(info->Category))};
    }
    return info->Icon;
}

std::optional<std::string> ObtainableItem::DisplayName(const IObtainableLookup* lookup) const {
    if (lookup == nullptr || Code().empty()) return std::nullopt;
    const auto info = lookup->Find(ObtainableItemType(), Code());
    if (!info) return std::nullopt;
    // An empty result can mean a missing row or a row without a name; IsResolved tells the two
    // apart.
    return info->DisplayName;
}

uint64_t ObtainableItem::Hash() const {
    // Starting from the kind name gives a card and a buddy with equal code and number different
    // input. The fields added below are those the defaulted == compares, which keeps equal items
    // at equal hashes.
    ValueHash hash(KindName(kind_));
    std::visit(Overloaded{[&](const CurrencyObtain& i) { hash.Add(i.Code).Add(int64_t{i.Amount}); },
                          [&](const EquipObtain& i) {
                              hash.Add(i.Code).Add(static_cast<int64_t>(i.EquipGrade)).Add(int64_t{i.GradeLevel});
                          },
                          [&](const CardObtain& i) { hash.Add(i.Code).Add(int64_t{i.Count}); },
                          [&](const BuddyObtain& i) { hash.Add(i.Code).Add(int64_t{i.Amount}); },
                          [&](const RandomObtain& i) { hash.Add(i.Code).Add(int64_t{i.Count}); }},
               kind_);
    return hash.Value();
}

std::string ObtainableItem::ToString(const IObtainableLookup* lookup) const {
    // The lookup is queried here and again by the icon, grade and name accessors, since nothing is
    // cached between them.
    const bool resolved = IsResolved(lookup);
    // Gives the code only for the item's own kind and only when its row exists. An unresolved card
    // C1 therefore prints an empty Card field, though Code further on still shows C1.
    const auto objectOf = [&](text::ObtainableItemType kind) {
        return resolved && ObtainableItemType() == kind ? Code() : std::string();
    };
    const auto icon = Icon(lookup);
    const auto currencyValue = CurrencyValue();
    RecordText text(KindName(kind_));
    // The call order is the printed order: fields shared by all kinds come first, then the visit
    // below appends the kind's own.
    text.Enum("ObtainableItemType", ObtainableItemType())
        .Enum("Grade", Grade(lookup))
        .Field("Icon", icon ? icon->ToString() : std::string())
        .Field("DisplayName", DisplayName(lookup))
        .Field("Value", Value())
        .Field("Equip", objectOf(text::ObtainableItemType::Equip))
        .Field("Card", objectOf(text::ObtainableItemType::Card))
        .Field("Buddy", objectOf(text::ObtainableItemType::Buddy))
        .Field("CurrencyValue", currencyValue ? currencyValue->ToString() : std::string())
        .Field("RandomReward", objectOf(text::ObtainableItemType::Random))
        .Field("EquipGradeLevel", EquipGradeLevel());
    std::visit(Overloaded{[&](const CurrencyObtain& i) { text.Field("Code", i.Code).Field("Amount", i.Amount); },
                          [&](const EquipObtain& i) {
                              text.Field("Code", i.Code).Enum("EquipGrade", i.EquipGrade).Field("GradeLevel", i.GradeLevel);
                          },
                          [&](const CardObtain& i) { text.Field("Code", i.Code).Field("Count", i.Count); },
                          [&](const BuddyObtain& i) { text.Field("Code", i.Code).Field("Amount", i.Amount); },
                          [&](const RandomObtain& i) { text.Field("Code", i.Code).Field("Count", i.Count); }},
               kind_);
    return text.Done();
}

}  // namespace cb::text
