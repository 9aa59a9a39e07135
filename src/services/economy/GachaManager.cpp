/*
 * Runs a batch of draws on one gacha table, handing the draw rules a queued fixed result first and
 * leaving the pick to them once the queue is empty. The rules work directly on the player's entry,
 * so its state carries from one draw to the next within the batch. SetFixedResults fills the
 * queues that DrawGachas uses up.
 */
#include "services/economy/GachaManager.h"

#include <optional>

#include "platform/base/Log.h"
#include "player/user/UserTutorialData.h"
#include "profile/gacha/Gacha.h"
#include "profile/gacha/GachaDrawRules.h"
#include "profile/gacha/IGachaRandom.h"
#include "profile/gacha/UserGachaData.h"

namespace cb::services {

namespace {

const char* DrawDetailText(profile::GachaDrawSource source) {
    switch (source) {
        case profile::GachaDrawSource::Pity: return "pity";
        case profile::GachaDrawSource::Fixed: return "fixed";
        case profile::GachaDrawSource::Random: break;
    }
    return "random";
}

}  // namespace

GachaManager::GachaManager(profile::IReadOnlyUserGachaData& draws, const player::IReadOnlyUserTutorialData* tutorial,
                           const profile::IGachaSpecSource& spec, profile::IGachaRandom& random)
    : draws_(draws), tutorial_(tutorial), spec_(spec), random_(random) {}

GachaDrawResult GachaManager::DrawGachas(const profile::Gacha& gacha, int32_t count) {
    const std::string code = gacha.CodeName().str();
    profile::UserGacha& entry = draws_.GetOrAddUserGacha(code);
    // Looked up once for the batch. With two results queued and a count of three, the first two
    // draws get them and the third goes without; the emptied queue stays in the map without
    // effect.
    const auto queue = fixed_.find(code);
    const bool excludeSpecial = !(tutorial_ && tutorial_->IsObjectUnlocked(UltimateTabUnlockTag));

    GachaDrawResult result;
    for (int32_t i = 0; i < count; ++i) {
        std::optional<text::ObtainableItem> fixed;
        if (queue != fixed_.end() && !queue->second.empty()) {
            // Taken off the queue before the draw, so a draw that yields nothing still uses up its
            // fixed result.
            fixed = std::move(queue->second.front());
            queue->second.pop_front();
        }
        auto source = profile::GachaDrawSource::Random;
        auto item = profile::GachaDrawRules::DrawOnce(&spec_, &gacha, &entry, &random_, &source,
                                                      fixed ? &*fixed : nullptr, excludeSpecial);
        if (!item) {
            log::Error("[GachaManager] DrawOnce returned null. 가챠 테이블이 비었을 수 있습니다 (gacha=" + code + ").");
            continue;
        }
        result.Items.push_back(std::move(*item));
        // Pushed together with the item, so DrawDetails[i] describes Items[i].
        result.DrawDetails.push_back(DrawDetailText(source));
        if (profile::GachaDrawRules::AccrualPickupSelect(&gacha, &entry)) ++result.PickupSelectTicketsEarned;
    }
    return result;
}

void GachaManager::SetFixedResults(std::string_view gachaCode, const std::vector<text::ObtainableItem>& items) {
    if (gachaCode.empty()) return;
    if (items.empty()) {
        // An empty list drops what was queued for the table.
        if (const auto it = fixed_.find(gachaCode); it != fixed_.end()) fixed_.erase(it);
        return;
    }
    // Replaces a queue that is still partly unused instead of adding to it.
    fixed_[std::string(gachaCode)] = std::deque<text::ObtainableItem>(items.begin(), items.end());
    log::Info("[GachaManager] 확정 결과 " + std::to_string(items.size()) + "건 지정 (gacha=" + std::string(gachaCode) + ")");
}

}  // namespace cb::services
