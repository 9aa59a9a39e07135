/*
 * Reward, cost, pity, gacha and vector cells are split into named fields by a token grammar; the
 * variant tag then selects how those fields are read. Reward and cost codes are also checked
 * against the lookup that SpecCatalog holds at that moment. Threshold cells take another path and
 * are split on commas by hand. A gacha pool entry is cut down to a plain reward cell and handed to
 * ParseObtainItem, so both kinds share the same code checks. The list parsers run the single-cell
 * parser on each cell and collect the successes.
 */
#include "catalog/parse/SpecDataParser.h"

#include <charconv>
#include <limits>

#include "domain/card/Card.h"
#include "platform/base/Log.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/equip/Equip.h"
#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::catalog {

namespace {

using cb::text::ObtainableItem;
using cb::text::ObtainTokenGrammar;
using cb::text::TokenParse;

constexpr std::string_view kBlanks = " \t\r\n\v\f";

// Returns a view into the caller's buffer, so the source text must outlive the result. For " ab "
// the first and last kept positions are 1 and 2, which gives a length of 2 - 1 + 1 = 2.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    // Text made of blanks alone ends here, which also guarantees that find_last_not_of below finds
    // a character.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

// A decimal 32-bit integer: one optional sign and digits, nothing else (fields arrive trimmed).
std::optional<int32_t> ReadInt32(std::string_view text) {
    // from_chars accepts a leading minus but no plus, so one plus is dropped by hand: "+7" reads
    // as 7, while "++7" is refused by the next check.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: 2147483648 fails through ec as out of range, while "12a" converts to
    // 12 without an error and is caught because end stops at the "a".
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int32_t> ReadIntField(const cb::text::TokenMatch& match, std::string_view name) {
    const auto* text = match.Text(name);
    // A null pointer and an empty optional both count as no number, so callers treat an absent
    // field and an unreadable one alike.
    if (text == nullptr || !text->has_value()) return std::nullopt;
    return ReadInt32(**text);
}

void Warn(std::string_view what, std::string_view raw) {
    cb::log::Warning("[SpecDataParser] " + std::string(what) + " raw=" + std::string(raw));
}

std::string NotFound(std::string_view kind, std::string_view code) {
    return "ParseObtainItem — " + std::string(kind) + " '" + std::string(code) + "' not found in database.";
}

}  // namespace

std::optional<ObtainableItem> SpecDataParser::ParseObtainItem(std::string_view raw) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::Reward(), raw);
    if (!match) {
        if (!IsBlank(raw)) Warn("ParseObtainItem — invalid reward token.", raw);
        return std::nullopt;
    }
    // Null while no tables are bound; the branches below then treat the code as not found and log
    // the same warning.
    SpecLookup* lookup = SpecCatalog::Current();
    const std::string code = match->Str("Code");
    const std::string tag = match->Variant().Tag().value_or("");
    if (tag == "Currency") {
        const auto currency = lookup != nullptr ? lookup->CurrencyObject(code) : nullptr;
        if (!currency) {
            Warn(NotFound("Currency SO", code), raw);
            return std::nullopt;
        }
        // The item carries the code name of the object found rather than the cell's text, as do
        // equips and cards below; buddies and random rewards keep the cell's code.
        return ObtainableItem(cb::text::CurrencyObtain(currency->CodeName(), match->Int("Amount")));
    }
    if (tag == "Equip") {
        const auto equip = lookup != nullptr ? lookup->EquipObject(code) : nullptr;
        if (!equip) {
            Warn(NotFound("Equip SO", code), raw);
            return std::nullopt;
        }
        // The grade is checked after the equip, so a cell that is wrong in both reports the equip.
        // Without a valid grade the item is dropped; no default is put in its place.
        const auto grade = cb::text::GradeFromName(match->Str("Grade"), true);
        if (!grade) {
            Warn("ParseObtainItem — Invalid Grade for Equip '" + code + "'.", raw);
            return std::nullopt;
        }
        return ObtainableItem(cb::text::EquipObtain(equip->CodeName(), *grade, match->Int("GradeLevel")));
    }
    if (tag == "Card") {
        const auto card = lookup != nullptr ? lookup->CardObject(code) : nullptr;
        if (!card) {
            Warn(NotFound("Card SO", code), raw);
            return std::nullopt;
        }
        return ObtainableItem(cb::text::CardObtain(card->CodeName(), match->Int("Count")));
    }
    if (tag == "Buddy") {
        if (lookup == nullptr || !lookup->BuddyObject(code)) {
            Warn(NotFound("Buddy", code), raw);
            return std::nullopt;
        }
        return ObtainableItem(cb::text::BuddyObtain(code, match->Int("Amount")));
    }
    // The grammar has no other variant than "Random" left.
    if (lookup == nullptr || !lookup->RandomRewardObject(code)) {
        Warn(NotFound("RandomReward", code), raw);
        return std::nullopt;
    }
    return ObtainableItem(cb::text::RandomObtain(code, match->Int("Count")));
}

std::vector<ObtainableItem> SpecDataParser::ParseRewards(std::span<const std::string> rewards) {
    std::vector<ObtainableItem> out;
    for (const auto& cell : rewards) {
        // A failed cell leaves no gap, so positions in the result need not match the input: if the
        // second of three cells fails, the third lands at index 1.
        if (auto item = ParseObtainItem(cell)) out.push_back(std::move(*item));
    }
    return out;
}

void SpecDataParser::ApplyRowMultiplier(std::vector<ObtainableItem>* rewards, int32_t multiplier) {
    if (rewards == nullptr || multiplier == 1) return;
    for (auto& item : *rewards) {
        if (item.ObtainableItemType() != cb::text::ObtainableItemType::Currency) continue;
        // The product of two 32-bit values fits in 64 bits, so it can be limited after the
        // multiplication: 2000000000 times 2 gives 4000000000, which is stored as 2147483647.
        const int64_t product = static_cast<int64_t>(item.Value()) * multiplier;
        const int64_t lo = std::numeric_limits<int32_t>::min();
        const int64_t hi = std::numeric_limits<int32_t>::max();
        item.SetValue(static_cast<int32_t>(product < lo ? lo : product > hi ? hi : product));
    }
}

std::optional<cb::text::CurrencyValue> SpecDataParser::ParseCost(std::string_view raw) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::Cost(), raw);
    if (!match) return std::nullopt;
    const std::string code = match->Str("Code");
    SpecLookup* lookup = SpecCatalog::Current();
    const auto currency = lookup != nullptr ? lookup->CurrencyObject(code) : nullptr;
    if (!currency) {
        Warn("ParseCost — Currency SO '" + code + "' not found in database.", raw);
        return std::nullopt;
    }
    // Read strictly through ReadIntField instead of match->Int, so an unreadable amount rejects
    // the cost rather than becoming a default price.
    const auto amount = ReadIntField(*match, "Amount");
    if (!amount) return std::nullopt;
    return cb::text::CurrencyValue(currency->CodeName(), *amount);
}

std::vector<cb::text::CurrencyValue> SpecDataParser::ParseCosts(std::span<const std::string> costs) {
    std::vector<cb::text::CurrencyValue> out;
    for (const auto& cell : costs) {
        if (auto cost = ParseCost(cell)) out.push_back(std::move(*cost));
    }
    return out;
}

std::optional<cb::profile::PityRule> SpecDataParser::ParsePityRule(std::string_view raw) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::Pity(), raw);
    if (!match) {
        if (!IsBlank(raw)) Warn("ParsePityRule — invalid pity token.", raw);
        return std::nullopt;
    }
    // Read before the target, so a cell with a bad number fails without a message even if its
    // target is wrong too.
    const auto pityAt = ReadIntField(*match, "PityAt");
    if (!pityAt) return std::nullopt;
    cb::profile::PityRule rule;
    rule.PityId = match->Str("PityId");
    rule.PityAt = *pityAt;
    const std::string target = match->Str("Target");
    const std::string kind = match->Variant().Tag().value_or("");
    // Card is settled before the grade is read, because its target names a card category and not a
    // grade.
    if (kind == "Card") {
        const auto category = cb::text::CardCategoryFromName(target, true);
        if (!category) {
            Warn("ParsePityRule — Invalid CardCategory '" + target + "'.", raw);
            return std::nullopt;
        }
        rule.TargetKind = cb::profile::PityTargetKind::Card;
        rule.TargetCategory = *category;
        return rule;
    }
    // One read serves both remaining kinds; each branch tests the result itself so that its
    // warning can tell a Buddy rule from a grade rule.
    const auto grade = cb::text::GradeFromName(target, true);
    if (kind == "Buddy") {
        if (!grade) {
            Warn("ParsePityRule — Invalid Grade '" + target + "' for Buddy kind.", raw);
            return std::nullopt;
        }
        rule.TargetKind = cb::profile::PityTargetKind::Buddy;
        rule.TargetGrade = *grade;
        return rule;
    }
    if (!grade) {
        Warn("ParsePityRule — Invalid Grade '" + target + "'.", raw);
        return std::nullopt;
    }
    // A tag other than Card or Buddy ends here as a grade rule, so a new variant in the grammar
    // needs its own branch above.
    rule.TargetKind = cb::profile::PityTargetKind::Grade;
    rule.TargetGrade = *grade;
    return rule;
}

std::optional<cb::profile::GachaData> SpecDataParser::ParseGachaPoolEntry(std::string_view raw) {
    const auto match = TokenParse::Match(ObtainTokenGrammar::GachaPool(), raw);
    if (!match) {
        if (!IsBlank(raw)) Warn("ParseGachaPoolEntry — invalid gachaPool token.", raw);
        return std::nullopt;
    }
    const auto weight = ReadIntField(*match, "Weight");
    if (!weight) {
        Warn("ParseGachaPoolEntry — invalid Weight.", raw);
        return std::nullopt;
    }
    // The entry without its weight reads as a reward cell.
    const std::string stripped = StripBrackets(raw);
    // The weight is the last field, so the cut is made at the last comma: "[a,b,30]" is stripped
    // to "a,b,30" and cut to "a,b". Stripping comes first, or the opening bracket would be left
    // without its partner.
    const auto lastComma = stripped.rfind(',');
    auto item = ParseObtainItem(std::string_view(stripped).substr(0, lastComma));
    // ParseObtainItem does its own warning, so no second message is added here.
    if (!item) return std::nullopt;
    return cb::profile::GachaData(std::move(*item), *weight);
}

cb::text::Vector2Token SpecDataParser::ParseVector2(std::string_view raw) {
    if (IsBlank(raw)) return {};
    const auto& grammar = ObtainTokenGrammar::Vector2();
    // Validation comes first so that the match can be dereferenced below without a test of its
    // own.
    if (TokenParse::IsValid(grammar, raw)) {
        const auto match = TokenParse::Match(grammar, raw);
        return cb::text::Vector2Token{match->Float("X"), match->Float("Y")};
    }
    cb::log::Warning("[SpecDataParser] ParseVector2 — 잘못된 vector2 토큰: '" + std::string(raw) + "' → Vector2.zero");
    return {};
}

std::optional<ThresholdRewardData> SpecDataParser::ParseThresholdReward(std::string_view raw) {
    if (IsBlank(raw)) return std::nullopt;
    // The fields are views into this string, so it must stay alive and unchanged until the result
    // is built.
    const std::string stripped = StripBrackets(raw);
    std::vector<std::string_view> fields;
    std::string_view rest = stripped;
    while (true) {
        // Takes the text up to the next comma, or all the rest when none is left. Empty fields are
        // kept, so "5,,2" gives three fields and later ones do not shift.
        const auto comma = rest.find(',');
        fields.push_back(Trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Fields after the fifth are ignored. In "5, x ,2,C,C" the threshold is 5, the type "x" and
    // the count 2.
    if (fields.size() < 5) return std::nullopt;
    const auto threshold = ReadInt32(fields[0]);
    const auto count = ReadInt32(fields[2]);
    const auto minGrade = cb::text::GradeFromName(fields[3], true);
    const auto maxGrade = cb::text::GradeFromName(fields[4], true);
    // The type is the one field not checked here: it is passed on as text without a lookup.
    if (!threshold || !count || !minGrade || !maxGrade) return std::nullopt;
    return ThresholdRewardData{*threshold, std::string(fields[1]), *count, *minGrade, *maxGrade};
}

std::vector<ThresholdRewardData> SpecDataParser::ParseThresholdRewards(std::span<const std::string> rewards) {
    std::vector<ThresholdRewardData> out;
    for (const auto& cell : rewards) {
        if (auto value = ParseThresholdReward(cell)) out.push_back(std::move(*value));
    }
    return out;
}

// Each bracket is removed on its own: "[a" and "a]" both give "a", "[[a]]" gives "[a]", and "[ a
// ]" keeps its inner blanks. The second emptiness test covers a lone "[", which the first step has
// already used up.
std::string SpecDataParser::StripBrackets(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '[') s.remove_prefix(1);
    if (!s.empty() && s.back() == ']') s.remove_suffix(1);
    return std::string(s);
}

// Widening a float to double is exact, so this step adds no rounding of its own.
cb::core::BBNumber SpecDataParser::ToBBNumber(float value) { return cb::core::BBNumber(static_cast<double>(value)); }

}  // namespace cb::catalog
