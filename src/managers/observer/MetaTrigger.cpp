/*
 * Maps trigger values to names and back through one table, and fills and drains the one-shot
 * buffer. Both lookups scan the table row by row, so a trigger without a row converts in neither
 * direction. The buffer is independent of the table: entries collect through Buffer until Drain
 * takes them all.
 */
#include "managers/observer/MetaTrigger.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cb::managers {
namespace {

struct Name {
    MetaTrigger Value;
    std::string_view Text;
};

// The count must match the rows: with a row too few, the last element would be a zeroed None with
// empty text, and empty text would then parse as None.
constexpr std::array<Name, 18> kNames{{
    {MetaTrigger::None, "None"},
    {MetaTrigger::FocusMaskClick, "FocusMaskClick"},
    {MetaTrigger::ScreenTap, "ScreenTap"},
    {MetaTrigger::EnterRobby, "EnterRobby"},
    {MetaTrigger::EnterDungeon, "EnterDungeon"},
    {MetaTrigger::ClearStage, "ClearStage"},
    {MetaTrigger::EquipObtained, "EquipObtained"},
    {MetaTrigger::TutorialCompleted, "TutorialCompleted"},
    {MetaTrigger::PlayerDying, "PlayerDying"},
    {MetaTrigger::OpenProceduralMap, "OpenProceduralMap"},
    {MetaTrigger::BootySelected, "BootySelected"},
    {MetaTrigger::LoadSceneCompleted, "LoadSceneCompleted"},
    {MetaTrigger::ManaExhaustedAfterCardUse, "ManaExhaustedAfterCardUse"},
    {MetaTrigger::CampaignRewardClaimed, "CampaignRewardClaimed"},
    {MetaTrigger::OutgameCurrencyObtained, "OutgameCurrencyObtained"},
    {MetaTrigger::UnlockPresentationCompleted, "UnlockPresentationCompleted"},
    {MetaTrigger::PlayerTurnStart, "PlayerTurnStart"},
    {MetaTrigger::AllyTurnStart, "AllyTurnStart"},
}};

}  // namespace

std::string_view ToString(MetaTrigger trigger) {
    for (const Name& name : kNames)
        if (name.Value == trigger) return name.Text;
    // Reached for a value without a row, such as 11: the caller gets an empty view.
    return {};
}

// The match is exact and case-sensitive. "None" yields MetaTrigger::None, which differs from the
// nullopt of an unknown name.
std::optional<MetaTrigger> MetaTriggerFromName(std::string_view text) {
    for (const Name& name : kNames)
        if (name.Text == text) return name.Value;
    return std::nullopt;
}

void MetaTriggerBus::Buffer(MetaTrigger trigger, MetaPayload payload) {
    const bool seen = std::any_of(buffer_.begin(), buffer_.end(), [&](const MetaTriggerEvent& entry) {
        return entry.Type == trigger && entry.Payload == payload;
    });
    if (!seen) buffer_.push_back({trigger, std::move(payload)});
}

void MetaTriggerBus::Drain(const Handler& handler) {
    if (!handler || buffer_.empty()) return;
    // Walking buffer_ itself would break when the handler calls Buffer, since push_back may
    // reallocate the vector.
    const std::vector<MetaTriggerEvent> entries = std::exchange(buffer_, {});
    for (const MetaTriggerEvent& entry : entries) handler(entry.Type, entry.Payload);
}

}  // namespace cb::managers
