#pragma once
// The hero's stat panel: a configured set of the hero's stats, each as a whole number (halves to
// the even neighbour) with "%" behind a percentage stat. Each binding names a stat code and the
// label it is written into; a later binding of the same code takes the label over. It follows
// the hero's stat container: a stat the hero lacks leaves its label as laid out until it changes.

#include <map>
#include <string>
#include <string_view>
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

class PlayerStatView final : public platform::engine::Component {
public:
    struct StatBinding {
        std::string _statCode;
        platform::ui::Label* _valueText = nullptr;
        const std::string& StatCode() const { return _statCode; }
        platform::ui::Label* ValueText() const { return _valueText; }
    };

    // The text of a stat's value: the nearest whole number, halves to the even one, and "%"
    // behind a percentage stat.
    static std::string FormatValue(float value, bool percent);

    // The bindings the panel writes (the map is rebuilt from them).
    void SetBindings(std::vector<StatBinding> bindings);
    // Code to label, from the bindings that have a label and a code; a later one wins.
    void BuildMap();
    // Follows the hero's stats (none, or a hero without stats: nothing changes).
    void Bind(domain::Creature* hero);
    void OnStatValueChanged(core::Stat& stat, float current);
    static void SetText(platform::ui::Label* label, const core::Stat& stat, float value);

    platform::ui::Label* LabelOf(std::string_view code) const;
    const std::vector<StatBinding>& Bindings() const { return _bindings; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<StatBinding> _bindings;
    std::map<std::string, platform::ui::Label*, std::less<>> _textByCode;
    platform::engine::Ref<domain::Creature> _boundPlayer;
    Subscription statChanged_;
};

}  // namespace cb::ingame
