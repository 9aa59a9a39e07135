#pragma once
// Fallback landing places of the currency fly-in: anchors for currencies that have no visible
// counter on screen. The registry prefers a visible counter registered for a code, so an anchor
// only receives coins when its currency's counter is absent or hidden; it punches on each coin.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::lobby {

class CurrencyFlyDestinationTable : public platform::engine::Component {
public:
    class Entry final : public ui::ICurrencyDropTarget {
    public:
        Entry(std::string code, platform::engine::Transform* anchor) : code_(std::move(code)), anchor_(anchor) {}
        float punchScale = 0.2f;
        float punchDuration = 0.25f;

        const std::string& Code() const { return code_; }
        // A code and an anchor: only such an entry is ever registered.
        bool IsValid() const { return !code_.empty() && anchor_ != nullptr; }

        platform::engine::Transform* DestPoint() override { return anchor_; }
        void OnFlyBegin(int32_t, int32_t) override {}
        void OnArrive() override;
        void KillPunch() { bounce_.Kill(false); }
        void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    private:
        std::string code_;
        platform::engine::Transform* anchor_;
        platform::anim::TweenManager* tweens_ = nullptr;
        Vector3 originScale_{1, 1, 1};
        bool originCaptured_ = false;
        platform::anim::Tween bounce_;
    };

    // Authored entries (before the scene's injection).
    Entry& AddEntry(std::string code, platform::engine::Transform* anchor);
    const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_; }

    // The scene's injection: stores the registry and, when enabled, registers every valid entry.
    void Construct(ui::ICurrencyDropRegistry* registry);
    bool Registered() const { return registered_; }

protected:
    void OnEnable() override { RegisterAll(); }
    void OnDisable() override { UnregisterAll(); }
    void OnDestroy() override { UnregisterAll(); }

private:
    void RegisterAll();
    void UnregisterAll();

    std::vector<std::unique_ptr<Entry>> entries_;
    ui::ICurrencyDropRegistry* registry_ = nullptr;
    bool registered_ = false;
};

}  // namespace cb::lobby
