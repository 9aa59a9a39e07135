/*
 * Registers seven UI view classes with the prefab system by name and reports refusals as text
 * instead of stopping at the first one.
 */
#include "ui/reward/RewardPrefabComponents.h"

#include "platform/assets/Prefab.h"
#include "ui/cardmini/CardMiniView.h"
#include "ui/currency/CurrencySpawn.h"
#include "ui/currency/FlyDest.h"
#include "ui/currency/FlyDestSlot.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/reward/UIReward.h"
#include "ui/speach/SpeachView.h"

namespace cb::ui {

// Holds the same names, in the same order, as the registrations below; the two lists are written
// separately, so a change to one needs the same change in the other.
const std::vector<std::string>& RewardPrefabComponentNames() {
    static const std::vector<std::string> names{"ItemSlotView", UIReward::Key, "CurrencySpawn", "SpeachView",
                                                "CardMiniView", "FlyDest",     "FlyDestSlot"};
    return names;
}

std::vector<std::string> RegisterRewardPrefabComponents() {
    std::vector<std::string> problems;
    // The whole braced list is evaluated before the loop starts, so a refusal does not keep later
    // classes from registering. An empty string means success.
    for (std::string why : {platform::assets::RegisterPrefabComponent<ItemSlotView>("ItemSlotView"),
                            platform::assets::RegisterPrefabComponent<UIReward>(UIReward::Key),
                            platform::assets::RegisterPrefabComponent<CurrencySpawn>("CurrencySpawn"),
                            platform::assets::RegisterPrefabComponent<SpeachView>("SpeachView"),
                            platform::assets::RegisterPrefabComponent<CardMiniView>("CardMiniView"),
                            platform::assets::RegisterPrefabComponent<FlyDest>("FlyDest"),
                            platform::assets::RegisterPrefabComponent<FlyDestSlot>("FlyDestSlot")})
        if (!why.empty()) problems.push_back(std::move(why));
    return problems;
}

}  // namespace cb::ui
