#pragma once
// The draw manager: draws of one table over the draw rules with a queue of fixed results per
// table (scripted tutorial draws). Special cards stay out of the pool while the special-card tab
// is locked. A draw that yields nothing is logged and adds no item, detail or ticket.

#include <deque>
#include <map>
#include <string>

#include "services/economy/IGachaFlowService.h"

namespace cb::profile {
class IGachaRandom;
class IGachaSpecSource;
class IReadOnlyUserGachaData;
}  // namespace cb::profile
namespace cb::player {
class IReadOnlyUserTutorialData;
}  // namespace cb::player

namespace cb::services {

class GachaManager final : public IGachaFlowService {
public:
    static constexpr std::string_view UltimateTabUnlockTag = "PopupTab_Growth_Card_Special";

    // tutorial may be null (the special cards then stay out).
    GachaManager(profile::IReadOnlyUserGachaData& draws, const player::IReadOnlyUserTutorialData* tutorial,
                 const profile::IGachaSpecSource& spec, profile::IGachaRandom& random);

    GachaDrawResult DrawGachas(const profile::Gacha& gacha, int32_t count) override;
    void SetFixedResults(std::string_view gachaCode, const std::vector<text::ObtainableItem>& items) override;

private:
    profile::IReadOnlyUserGachaData& draws_;
    const player::IReadOnlyUserTutorialData* tutorial_;
    const profile::IGachaSpecSource& spec_;
    profile::IGachaRandom& random_;
    std::map<std::string, std::deque<text::ObtainableItem>, std::less<>> fixed_;
};

}  // namespace cb::services
