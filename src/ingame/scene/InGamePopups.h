#pragma once
// The in-game buttons' popups over the UI service: the abandon question ("UIYesNoMessage") and
// the entry failure message ("UIOkMessage"), whose documents exist; the map ("UIProceduralMap")
// and the deck ("UICardView") open when their documents exist and answer false otherwise
// (those screens are built with the in-run map and deck issues). Texts come from the text
// lookup, each with a fallback for a key the table lacks.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "run/scene/InGameController.h"

namespace cb::ui {
class IUIService;
}  // namespace cb::ui

namespace cb::ingame {

class InGamePopups final : public run::IInGamePopups {
public:
    using Exists = std::function<bool(std::string_view key)>;
    using Text = std::function<std::optional<std::string>(const std::string& key)>;

    InGamePopups(ui::IUIService& ui, Exists exists, Text text);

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
};

}  // namespace cb::ingame
