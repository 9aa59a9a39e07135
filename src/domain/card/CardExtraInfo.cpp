/*
 * Builds the extra tooltip entries of a card, first from its keywords and then from the noun
 * tokens in its description. Each candidate is checked against the entries already collected,
 * looked up through the table links and filled with its texts, and it is appended only once the
 * lookup has succeeded. Icons are kept as an atlas and a sprite name and fetched when GetIcon is
 * called, except that a Card entry asks its card.
 */
#include "domain/card/CardExtraInfo.h"

#include <algorithm>
#include <optional>

#include "core/pool/IconAtlas.h"
#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "text/description/DescriptionPipeline.h"
#include "text/description/NounTokenResolver.h"

namespace cb::domain {

namespace {

// Maps a token's kind to an entry type by exact lower-case name. There is no "keyword" kind, so
// Keyword entries come from the keyword list alone.
std::optional<CardExtraInfoType> KindOf(std::string_view kind) {
    if (kind == "card") return CardExtraInfoType::Card;
    if (kind == "buff") return CardExtraInfoType::Buff;
    if (kind == "relic") return CardExtraInfoType::Relic;
    if (kind == "stat") return CardExtraInfoType::Stat;
    if (kind == "item") return CardExtraInfoType::Item;
    if (kind == "currency") return CardExtraInfoType::Currency;
    return std::nullopt;
}

}  // namespace

::cb::core::IconSpritePtr CardExtraInfo::GetIcon() const {
    // A Card entry leaves the atlas and name empty, so the card has to be asked before the test
    // for empty names.
    if (card_) return card_->Icon();
    if (iconAtlas_.empty() || iconName_.empty()) return nullptr;
    return ::cb::core::IconAtlas::Get(iconAtlas_, iconName_);
}

std::vector<CardExtraInfo> CardExtraInfo::Derive(std::string_view description, std::span<CardKeyword* const> keywords,
                                                 const CardTableLinks& links, const TextResolver& texts) {
    std::vector<CardExtraInfo> out;
    // An entry is identified by type and code together: tokens for card X, buff X and card X again
    // give two entries, since only the third repeats a pair.
    const auto known = [&](CardExtraInfoType type, std::string_view code) {
        return std::any_of(out.begin(), out.end(), [&](const CardExtraInfo& e) { return e.type_ == type && e.code_ == code; });
    };
    const ::cb::text::CardNameLookup names = Card::NameLookup(links);
    for (const CardKeyword* keyword : keywords) {
        if (!keyword || known(CardExtraInfoType::Keyword, keyword->TypeName())) continue;
        CardExtraInfo info;
        info.type_ = CardExtraInfoType::Keyword;
        info.code_ = keyword->TypeName();
        info.displayName_ = keyword->DisplayName(texts);
        // Keyword texts may hold tokens of their own, so they are resolved here with the card
        // names; the tokens found in them add no entries, because only the card's description is
        // scanned below.
        info.description_ = ::cb::text::DescriptionPipeline::Resolve(keyword->Description(texts), {}, names, false);
        out.push_back(std::move(info));
    }
    for (const auto& token : ::cb::text::NounTokenResolver::EnumerateTokens(description)) {
        const auto type = KindOf(token.Kind);
        // Skips kinds that have no tooltip as well as repeated tokens.
        if (!type || known(*type, token.Code)) continue;
        CardExtraInfo info;
        info.type_ = *type;
        info.code_ = token.Code;
        if (*type == CardExtraInfoType::Card) {
            info.card_ = links.CardTemplates ? links.CardTemplates(token.Code) : nullptr;
            // Leaving before the push_back drops the half-filled entry. An unset lookup function
            // ends the same way as an unknown code.
            if (!info.card_) continue;
            info.displayName_ = info.card_->DisplayName();
            // The text is taken at the template's own enhance level.
            info.description_ = info.card_->GetDescription(info.card_->Enhance());
        } else if (*type == CardExtraInfoType::Buff) {
            const auto buff = links.BuffTemplates ? links.BuffTemplates(token.Code) : nullptr;
            if (!buff) continue;
            info.displayName_ = buff->DisplayName();
            info.description_ = buff->Description();
            info.iconAtlas_ = Buff::SpecTableName;
            info.iconName_ = buff->IconKey();
        } else {
            // Relic, stat, item and currency share one lookup, which is told the type because the
            // code alone does not carry it.
            const auto noun = links.Nouns ? links.Nouns(*type, token.Code) : std::nullopt;
            if (!noun) continue;
            info.displayName_ = noun->DisplayName;
            info.description_ = noun->Description;
            info.iconAtlas_ = noun->IconAtlas;
            info.iconName_ = noun->IconName;
        }
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace cb::domain
