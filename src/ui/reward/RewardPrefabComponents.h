#pragma once
// The item slot, reward, coin, landing panel, bubble and small card classes as prefab components
// ("ItemSlotView", "UIReward", "CurrencySpawn", "SpeachView", "CardMiniView", "FlyDest",
// "FlyDestSlot"). Called at start beside RegisterUiPrefabComponents; calling it again changes
// nothing.

#include <string>
#include <vector>

namespace cb::ui {

const std::vector<std::string>& RewardPrefabComponentNames();
// Empty when all are registered, otherwise one line per refusal.
std::vector<std::string> RegisterRewardPrefabComponents();

}  // namespace cb::ui
