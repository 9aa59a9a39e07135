#pragma once
// The in-game buttons' popups over the UI service: the abandon question ("UIYesNoMessage") and
// the entry failure message ("UIOkMessage"), whose documents exist; the map through the map view
// the scene is given (its own screen), else "UIProceduralMap" when its document exists; the deck
// through the deck view the scene is given, else "UICardView" when its document exists; each answers false otherwise. Texts come from the text
// lookup, each with a fallback for a key the table lacks.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "run/scene/InGameController.h"

namespace cb::ui {
class IUIService;
}  // namespace cb::ui

namespace cb::ingame {

class InGamePopups final : public run::IInGamePopups {
public:
    using Exists = std::function<bool(std::string_view key)>;
    using Text = std::function<std::optional<std::string>(const std::string& key)>;

    // Shows the run's map until it is closed; false when it cannot.
    using MapView = std::function<platform::async::Task<bool>(run::RunController& run, platform::async::CancellationToken ct)>;

    // Shows the run's deck until it is closed; false when it cannot.
    using DeckView = MapView;

    InGamePopups(ui::IUIService& ui, Exists exists, Text text);
    void SetMapView(MapView view) { mapView_ = std::move(view); }
    void SetDeckView(DeckView view) { deckView_ = std::move(view); }

    platform::async::Task<bool> ShowMapAsync(run::RunController& run, platform::async::CancellationToken ct) override;
    platform::async::Task<bool> ShowDeckAsync(run::RunController& run, platform::async::CancellationToken ct) override;
    platform::async::Task<std::optional<bool>> AskAsync(std::string messageKey, platform::async::CancellationToken ct) override;
    platform::async::Task<bool> ShowMessageAsync(std::string messageKey, std::string fallback, platform::async::CancellationToken ct) override;

    // The text of a key, the fallback where the table lacks it.
    std::string TextOf(const std::string& key, std::string_view fallback) const;

private:
    ui::IUIService& ui_;
    Exists exists_;
    Text text_;
    MapView mapView_;
    DeckView deckView_;
};

}  // namespace cb::ingame
