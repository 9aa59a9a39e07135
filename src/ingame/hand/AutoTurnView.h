#pragma once
// The banner that takes the turn-end button's place while a turn plays without the person's
// hand: a buddy's turn, or the hero's while auto-play drives it. Each frame it shows what the
// card table's phase and the host's auto-play state give (battle::AutoTurnGate): the buddy's
// progress, the automatic progress, or the turn-end button. Showing and hiding cross-fade the
// banner against the button over FadeSeconds of unscaled time, so the game's speed never
// changes them; a second Show only changes the text. Only the alphas change: the button's own
// on/off state stays the table's.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class AutoTurnView final : public platform::engine::Component {
public:
    using TableSource = std::function<battle::UICardHands*()>;
    static constexpr float FadeSeconds = 0.25f;
    static constexpr std::string_view PlayerKey = "Code.AutoTurn.Player";
    static constexpr std::string_view BuddyKey = "Code.AutoTurn.Buddy";

    // turnEndButton: the object of the button the banner replaces (a canvas group is added to
    // it when it has none).
    explicit AutoTurnView(platform::engine::GameObject* turnEndButton) : turnEndButton_(turnEndButton) {}

    void SetTableSource(TableSource source) { tableSource_ = std::move(source); }

    void Show(std::string text);
    void Hide();
    // Hidden at once: banner alpha 0, button alpha 1, no fade running.
    void ResetImmediate();
    // Stops both fades where they are.
    void KillTweens();
    void CrossFade(platform::ui::CanvasGroup* fadeIn, platform::ui::CanvasGroup* fadeOut);

    bool IsShown() const { return shown_; }
    const std::string& Text() const;
    float BannerAlpha() const;
    float ButtonAlpha() const;
    // How many cross-fades were started.
    int CrossFades() const { return crossFades_; }

    void Awake() override;
    void Update() override;

private:
    struct Fade {
        platform::ui::CanvasGroup* group = nullptr;
        float from = 0, to = 0, elapsed = 0;
        bool running = false;
    };
    void Build();
    void Start(Fade& fade, platform::ui::CanvasGroup* group, float to);
    static void Step(Fade& fade, float dt);
    void Follow();

    platform::engine::GameObject* turnEndButton_;
    TableSource tableSource_;
    battle::UICardHands* table_ = nullptr;
    platform::ui::CanvasGroup* group_ = nullptr;
    platform::ui::CanvasGroup* buttonGroup_ = nullptr;
    platform::ui::Label* text_ = nullptr;
    bool shown_ = false;
    Fade in_, out_;
    int crossFades_ = 0;
    int shownDisplay_ = -1;
};

}  // namespace cb::ingame
