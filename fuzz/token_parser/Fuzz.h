#pragma once
// Any text as a token cell, against every grammar and every typed reader: nothing may crash,
// a match must hold one entry per field of a variant of its grammar with trimmed texts, the
// generic parser must not care about white space around the cell, and every typed record
// must equal its copy with the same hash and a text form that names its type.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/tokens/CandidateList.h"
#include "text/tokens/CurrencyValue.h"
#include "text/tokens/GachaPoolEntry.h"
#include "text/tokens/GachaPrice.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/ObtainableItem.h"
#include "text/tokens/PityToken.h"
#include "text/tokens/RandomPoolToken.h"
#include "text/tokens/RollRewardToken.h"
#include "text/tokens/TokenParse.h"
#include "text/tokens/TokenText.h"
#include "text/tokens/Vector2Token.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::token_parser {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

template <class Family>
void CheckRecord(const Family& record) {
    const Family copy = record;
    Check(copy == record);
    Check(cb::text::Hash(copy) == cb::text::Hash(record));
    Check(!cb::text::ToString(record).empty());
}

inline void CheckMatch(const cb::text::TokenGrammarDef& grammar, std::string_view cell) {
    using namespace cb::text;
    const auto match = TokenParse::Match(grammar, cell);
    const bool valid = TokenParse::IsValid(grammar, cell);
    if (!match) {
        Check(!valid);
        return;
    }
    bool inGrammar = false;
    for (const auto& variant : grammar.Variants()) inGrammar = inGrammar || &variant == &match->Variant();
    Check(inGrammar);
    for (const auto& field : match->Variant().Fields()) {
        const auto* text = match->Text(field.Name());
        Check(text != nullptr);
        if (!field.Optional()) Check(text->has_value());
        if (text->has_value()) Check(TokenText::Trim(**text) == **text);
        Check(match->Str(field.Name()) == (text->has_value() ? **text : std::string()));
        if (valid && !field.Optional() && field.Kind() == TokenFieldKind::Int) {
            Check(TokenText::ParseInt32(**text).has_value());
            Check(match->Int(field.Name()) == *TokenText::ParseInt32(**text));
        }
        (void)match->Int(field.Name());
        (void)match->Float(field.Name());
    }
    Check(match->Str("no such field").empty());
    Check(match->Int("no such field") == 0);

    // White space around the cell never changes the match.
    const auto padded = TokenParse::Match(grammar, " \t" + std::string(cell) + " \xE3\x80\x80");
    Check(padded.has_value());
    Check(&padded->Variant() == &match->Variant());
    for (const auto& field : match->Variant().Fields()) {
        Check(*padded->Text(field.Name()) == *match->Text(field.Name()));
    }
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    // Refused input is the expected path of almost every run; it writes nothing here.
    const ::cb::fuzz::QuietScope quiet;
    using namespace cb::text;
    const std::string_view cell(reinterpret_cast<const char*>(data), size);
    for (const auto* grammar : ObtainTokenGrammar::All()) CheckMatch(*grammar, cell);

    if (const auto item = ObtainableItem::ParseReward(cell)) {
        const ObtainableItem copy = *item;
        Check(copy == *item && copy.Hash() == item->Hash());
        Check(!item->Code().empty());
        Check(!item->ToString().empty());
        Check(ObtainableItem::Aggregate(std::span(&copy, 1)).size() == 1);
    }
    if (const auto cost = CurrencyValue::ParseCost(cell)) Check(!cost->CodeName.empty());
    if (const auto price = GachaPrice::Parse(cell)) {
        Check(price->Amount >= 1 && !price->Code.empty());
        CheckRecord(*price);
    }
    if (const auto entry = ParseGachaPoolEntry(cell)) {
        CheckRecord(*entry);
        Check(!ItemOf(*entry).Code().empty());
    }
    if (const auto pity = ParsePityToken(cell)) CheckRecord(*pity);
    if (const auto pool = ParseRandomPoolToken(cell)) {
        CheckRecord(*pool);
        (void)FixedItemOf(*pool);
    }
    if (const auto roll = ParseRollRewardToken(cell)) CheckRecord(*roll);
    if (const auto vector = Vector2Token::Parse(cell)) {
        CheckRecord(*vector);
        Check(vector->X == vector->X && vector->Y == vector->Y);  // never NaN
    }
    if (const auto candidates = CandidateList::Parse(cell)) Check(!candidates->empty());
    return 0;
}

}  // namespace cb::fuzz::token_parser
