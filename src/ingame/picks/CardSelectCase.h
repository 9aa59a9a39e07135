#pragma once
// One card pick request over the card pick popup: opens "UICardSelect" on the top layer, attaches
// its handlers before filling it (a forced pick with nothing to offer ends while it is filled),
// passes every picked card on at once and reports the popup's end once. A popup that cannot be
// opened or filled ends the request as a finished pick without a card, so its caller never waits
// on a screen that is not there.

#include <cstdint>
#include <functional>
#include <memory>

#include "domain/relic/reward/CardRewardPicker.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::ui {
class IUIService;
}

namespace cb::ingame {

class UICardSelect;

class CardSelectCase : public std::enable_shared_from_this<CardSelectCase> {
public:
    // Gives a popup what it is built with (assets, atlas, texts, the offer's sources).
    using Setup = std::function<void(UICardSelect&)>;

    CardSelectCase(ui::IUIService& ui, Setup setup) : ui_(ui), setup_(std::move(setup)) {}

    std::function<void(const domain::Card&)> OnSelectResultCard;
    std::function<void()> OnExit;

    void Play(int32_t count, const domain::CardPickOptions& options, platform::async::CancellationToken ct);
    void Play(domain::CardPool fixedCards, bool cancelable, platform::async::CancellationToken ct);

    void SelectCard(const domain::Card& card);
    void OnSelectExit();

private:
    platform::async::Task<void> Run(std::function<void(UICardSelect&)> fill, platform::async::CancellationToken ct);

    ui::IUIService& ui_;
    Setup setup_;
    UICardSelect* popup_ = nullptr;
    bool exited_ = false;
};

}  // namespace cb::ingame
