#pragma once
// The hero's shield panel: the hero's shield plus the shield a card being aimed would add (its
// shield preview marks), as a whole number in short units; hidden while that total is below 1.
// It follows the hero's shield stat and mark events; marked damage is kept but never subtracted.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::core {
class Stat;
}  // namespace cb::core
namespace cb::domain {
class Creature;
}  // namespace cb::domain
namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class PlayerShieldView final : public platform::engine::Component {
public:
    // What the panel shows for the shield and the marks: empty when it is hidden.
    static std::string ShownText(float shield, int32_t markShield);

    // Follows the hero (none: hidden, following nothing).
    void Initialize(domain::Creature* hero);
    void Unsubscribe();
    // Redraws from the stat and the marks last reported.
    void Apply();

    bool IsShown() const;
    const platform::ui::Label* ValueText() const { return value_; }

    void Awake() override;
    void OnDestroy() override;

private:
    platform::engine::GameObject* visual_ = nullptr;
    platform::ui::Label* value_ = nullptr;
    platform::engine::Ref<domain::Creature> hero_;
    core::Stat* stat_ = nullptr;
    int32_t markShield_ = 0;
    int32_t markDamage_ = 0;
    std::vector<Subscription> subscriptions_;
};

}  // namespace cb::ingame
