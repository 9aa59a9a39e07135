#pragma once
// The fly-in's landing panel: one slot per gained currency, shown above every popup so that a
// gain is seen even where its counter is covered. A flight brings its currency's slot in and
// points the coins at the slot's icon; once nothing has moved for the hold time the slots slide
// out and go, and the run loop ends until the next flight.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace cb::platform::engine {
class Transform;
}

namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::profile {
class ICurrencyChangeSource;
}

namespace cb::ui {

class FlyDestSlot;
using ICurrencyChangeSource = profile::ICurrencyChangeSource;

class FlyDest : public platform::engine::Component {
public:
    static constexpr int SORTING_ORDER = 10001;
    static constexpr const char* AnchorPrefix = "Anchor_";

    float holdSeconds = 0.5f;

    // The scene's balance source; needed before the first slot is made.
    void Construct(ICurrencyChangeSource* source) { source_ = source; }
    // The parent of the slots and anchors and the slot template. Unset, they are found at the
    // first flight: the child "SlotRoot" (else the panel itself) and the first object below the
    // root that carries a FlyDestSlot.
    void SetSlotRoot(platform::ui::RectTransform* root) { slotRoot_ = root; }
    void SetSlotTemplate(FlyDestSlot* slotTemplate) { slotTemplate_ = slotTemplate; }
    void SetIconResolver(std::function<std::optional<platform::ui::Sprite>(const std::string& code)> icons) { icons_ = std::move(icons); }

    // A gain of the currency is on its way with that many coins.
    void BeginFlight(const std::string& code, int32_t amount, int32_t coins);
    // Where the currency's coins land: its anchor, else the slot root.
    platform::engine::Transform* DestPointFor(const std::string& code);
    void OnArrive(const std::string& code);
    // A flight's coins have all had their time; the active flight count never drops below 0.
    void EndFlight();
    // No active flights and every slot settled.
    bool IsSettled() const;
    bool IsIdle() const { return !running_; }
    bool IsExiting() const { return exiting_; }
    int32_t ActiveFlights() const { return activeFlights_; }
    FlyDestSlot* SlotFor(const std::string& code) const;

protected:
    // Puts the panel on its own screen-overlay canvas, below the coins.
    void Awake() override;
    void OnDestroy() override;

private:
    platform::ui::RectTransform& Root();
    void FindParts();
    FlyDestSlot* AcquireSlot(const std::string& code);
    void PlaceAnchor(const std::string& code, FlyDestSlot& slot);
    platform::async::Task<void> RunLoopAsync(platform::async::CancellationToken ct);
    platform::async::Task<bool> HoldAsync(platform::async::CancellationToken ct);
    platform::async::Task<void> ExitAsync(platform::async::CancellationToken ct);

    ICurrencyChangeSource* source_ = nullptr;
    platform::ui::RectTransform* slotRoot_ = nullptr;
    bool partsSought_ = false;
    FlyDestSlot* slotTemplate_ = nullptr;
    std::function<std::optional<platform::ui::Sprite>(const std::string&)> icons_;
    std::map<std::string, FlyDestSlot*, std::less<>> slots_;
    std::map<std::string, platform::ui::RectTransform*, std::less<>> anchors_;
    int32_t activeFlights_ = 0;
    bool running_ = false;
    bool exiting_ = false;
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::ui
