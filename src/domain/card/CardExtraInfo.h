#pragma once
// One extra tooltip entry of a card: a keyword of the card, or an object its description names
// with a noun token (a card, buff, relic, stat, item or currency). The texts and the icon are
// read when the entries are derived; a Card entry also carries the referenced card.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pool/IconSprite.h"
#include "domain/card/CardEnums.h"
#include "domain/card/CardTableLinks.h"
#include "domain/creature/TextResolver.h"

namespace cb::domain {

class CardKeyword;

class CardExtraInfo {
public:
    CardExtraInfoType Type() const { return type_; }
    // The keyword's class name or the token's code.
    const std::string& Code() const { return code_; }
    // The referenced card of a Card entry (null for every other entry).
    const std::shared_ptr<const ::cb::domain::Card>& Card() const { return card_; }
    const std::string& GetDisplayName() const { return displayName_; }
    const std::string& GetDescription() const { return description_; }
    // The icon sprite (none without one, or while no atlas is bound).
    ::cb::core::IconSpritePtr GetIcon() const;

    // The entries of a description: first one per keyword class in the given order, then one per
    // distinct noun token of the (unresolved) description in order of appearance. A token that
    // names nothing the tables know gives no entry.
    static std::vector<CardExtraInfo> Derive(std::string_view description, std::span<CardKeyword* const> keywords,
                                             const CardTableLinks& links, const TextResolver& texts);

private:
    CardExtraInfoType type_ = CardExtraInfoType::Keyword;
    std::string code_;
    std::shared_ptr<const ::cb::domain::Card> card_;
    std::string displayName_;
    std::string description_;
    std::string iconAtlas_;
    std::string iconName_;
};

}  // namespace cb::domain
