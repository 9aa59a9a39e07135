#pragma once
// The table lookup reads outside data twice: configuration value texts and row cells (level
// unlocks, collider vectors, room type names), and whole tables of any content. The first
// byte picks the part; the rest is the input.
//   0: the texts. An accepted integer reads back from its own digits; an accepted float is
//      finite; a parsed level unlock reads back from its own cell form.
//   1: a table payload. When it loads, the lookup builds over it, and every list, object and
//      formula over every code must answer without crashing; an object found by a code has
//      that code.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/card/CardLevelUnlock.h"
#include "domain/creature/Spirit.h"
#include "domain/creature/StatDef.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/relic/Booty.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"
#include "domain/equip/Equip.h"
#include "profile/gacha/Gacha.h"
#include "tables/manager/SpecDataManager.h"
#include "catalog/lookup/ConfigText.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::fuzz::lookup_cells {

inline void Texts(std::string_view text) {
    namespace CT = cb::catalog::ConfigText;
    if (const auto i = CT::ReadInt(text)) {
        if (CT::ReadInt(std::to_string(*i)) != i) std::abort();
    }
    if (const auto f = CT::ReadFloat(text)) {
        if (!std::isfinite(*f)) std::abort();
    }
    (void)CT::ReadBool(text);
    if (const auto unlock = cb::domain::CardLevelUnlock::Parse(text)) {
        std::string cell = std::string(cb::domain::ToString(unlock->Type)) + "," + std::to_string(unlock->Level) + ",";
        if (unlock->Type == cb::domain::CardLevelUnlockType::Stat) cell += unlock->StatCode + ",";
        cell += std::to_string(unlock->Value);
        const auto again = cb::domain::CardLevelUnlock::Parse(cell);
        // A stat code holding "," or blanks cannot come back; every other unlock must.
        const bool plainCode = unlock->StatCode.find_first_of(", \t\n\v\f\r[]") == std::string::npos;
        if (plainCode && (!again || !(*again == *unlock))) std::abort();
    }
    const auto v = cb::domain::Spirit::ParseVector(text);
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) std::abort();
    if (const auto room = cb::domain::MapRoomTypeFromName(text)) {
        if (cb::domain::ToString(*room) != text) std::abort();
    }
}

template <class Object>
void CheckCode(const Object& object, std::string_view code) {
    if (object && object->CodeName() != code) std::abort();
}

inline void Tables(std::span<const uint8_t> payload) {
    cb::tables::SpecDataManager manager;
    if (!manager.Load(1, payload)) return;
    cb::catalog::SpecLookup lookup;
    lookup.Build(manager);
    for (const auto& card : lookup.AllCards()) {
        const std::string& code = card->CodeName();
        CheckCode(lookup.CardObject(code), code);
        (void)lookup.CardLevelUpCount(code, 7);
        (void)lookup.CardLeveledStat(code, 1000000);
        (void)lookup.CardLevelUnlocks(code);
        (void)lookup.IsCardLocked(code);
        (void)lookup.CardGradeColorHex(card->CardCategory());
        (void)lookup.CardGradeBasePrice(card->CardCategory());
    }
    for (const auto& relic : lookup.AllRelics()) CheckCode(lookup.RelicsObject(relic->CodeName()), relic->CodeName());
    for (const auto& buff : lookup.AllBuffs()) CheckCode(lookup.BuffObject(buff->CodeName()), buff->CodeName());
    for (const auto& equip : lookup.AllEquips()) CheckCode(lookup.EquipObject(equip->CodeName()), equip->CodeName());
    for (const auto& stat : *lookup.AllStatDefs()) (void)stat->ToValueString(stat->DefaultValue());
    for (const auto& spirit : lookup.AllSpirits()) CheckCode(lookup.Spirit(spirit->CodeName()), spirit->CodeName());
    for (const auto& booty : lookup.AllBooties()) CheckCode(lookup.BootyObject(booty->CodeName()), booty->CodeName());
    for (const auto code : lookup.AllGachaCodes()) CheckCode(lookup.GachaObject(code), code);
    if (const auto* rows = manager.ServerItem()) {
        for (const auto& row : rows->All()) {
            CheckCode(lookup.CurrencyObject(row.CodeName), row.CodeName);
            (void)lookup.CurrencyByItemId(row.ItemId);
        }
    }
    if (const auto* rows = manager.Buddy()) {
        for (const auto& row : rows->All()) (void)lookup.BuddyByPieceCurrency(row.PieceCurrency);
    }
    (void)lookup.Deck();
    (void)lookup.RandomPoolRelics();
    (void)lookup.CardOdds();
    (void)lookup.BuddyLevelUpCost(1000000);
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Table loads and duplicate pieces log; the fuzzer only cares about crashes.
    cb::log::LogCapture quiet;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        Texts(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
    } else {
        Tables(rest);
    }
    return 0;
}

}  // namespace cb::fuzz::lookup_cells
