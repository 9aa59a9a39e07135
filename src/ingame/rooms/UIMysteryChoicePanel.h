#pragma once
// The mystery room on screen: the view the run's event walk plays against. The character's lines
// go to its bubble and do not wait; the narrator's lines go to the narration box and wait for a
// tap on the background; a choice is a centred row of option slots (a gray option shows dimmed
// and answers no tap): a tap on a slot selects it and shows the cards and relics it involves, a
// second tap or a tap on the background deselects it, and the slot's confirm button answers the
// choice with that option. The leave button ends the room.
//
// The panel only shows what the walk asks and answers with the person's taps: the walk, its seed
// and its effects are the run's, exactly as with the seeded bot, so a run whose choices are tapped
// here plays as the headless run making the same choices. A choice without a selectable option
// ends the event at once, as the seeded bot's does, instead of showing slots nobody can take.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/graph/mystery/IMysteryView.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/engine/Component.h"

namespace cb::domain {
class IBattleContext;
}  // namespace cb::domain
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class CanvasGroup;
class Label;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

class EventNPC;
class EventSlotButton;
class NpcDialogue;

class UIMysteryChoicePanel final : public platform::engine::Component, public domain::IMysteryView {
public:
    // Over the stage and the HUD, under the reward screen and the pick popups.
    static constexpr int32_t SortingOrder = 55;
    static constexpr float DefaultSlideDist = 40.0f;
    static constexpr float DefaultDuration = 0.35f;
    static constexpr float DefaultSlotSpacing = 10.0f;
    static constexpr const char* SkipKey = "Code.MysteryPanel.Skip";
    static constexpr const char* NextRoomKey = "Code.MysteryPanel.NextRoom";
    static constexpr std::string_view MissingAnchorError = "UIMysteryChoicePanel: 직렬화 참조 누락 (_extraDescAnchor)";

    // A panel in a new root object of the world, with its canvas (1080 x 2160), its character and
    // its narration box, hidden.
    static UIMysteryChoicePanel& Create(platform::engine::World& world);

    // The run's view of one room: it forwards to the panel, which shows itself with a cleared
    // narration box; when the run drops it (the walk is over) the panel clears and hides. The
    // context is where the options' extra descriptions are read.
    std::unique_ptr<domain::IMysteryView> OpenRoom(domain::IBattleContext* context);
    // Ends the wait of the running room as cancelled (the walk then ends); nothing without one.
    void AbortRoom();
    // Removes the slots and hides the panel.
    void Hide();

    // ---- the view
    platform::async::Task<void> ShowLineAsync(std::string text, domain::DialogueType type, domain::EventNpcAniName anim,
                                              platform::async::CancellationToken ct) override;
    platform::async::Task<int32_t> PickAsync(std::vector<domain::MROption> options, platform::async::CancellationToken ct) override;
    void PlayNpcAnim(domain::EventNpcAniName anim) override;
    platform::async::Task<void> EndAsync(platform::async::CancellationToken ct) override;

    // ---- what the taps call
    void OnSlotSelectRequested(EventSlotButton& button);
    void OnSlotConfirmed();
    void OnEndSelectRequested();
    void OnBackgroundClicked();

    // ---- what the panel shows
    bool Shown() const;
    // Waiting for the person: a narrator line's tap, a pick, the leave button.
    bool AwaitingTouch() const { return touchWaiting_; }
    bool AwaitingPick() const { return pickWaiting_ && !hiding_ && !showing_; }
    bool AwaitingEnd() const { return endWaiting_ && !hiding_ && !showing_; }
    size_t SlotCount() const { return buttons_.size(); }
    EventSlotButton* Slot(size_t index) const { return index < buttons_.size() ? buttons_[index] : nullptr; }
    EventSlotButton* Selected() const { return selected_; }
    // The extra descriptions shown now, one line per card or relic (empty: hidden).
    const std::string& ExtraDescription() const;
    bool BackgroundShown() const;
    NpcDialogue& Narration() const { return *narration_; }
    EventNPC& Npc() const { return *npc_; }
    float Alpha() const;
    float ContainerY() const;
    // The description anchor may be taken away (a screen built without one): the descriptions
    // are then logged as missing and not shown.
    void SetExtraDescAnchor(platform::engine::GameObject* anchor) { extraDescAnchor_ = anchor; }

private:
    class RoomView;
    struct Motion {
        bool Show = true;
        float Elapsed = 0.0f;
    };

    void Build();
    void Update() override;
    void OnDestroy() override;
    void BeginRoom(domain::IBattleContext* context);
    void EndRoom(RoomView* view);
    void ClearButtons();
    void LayoutSlots();
    void PlayShow();
    void PlayHide();
    platform::async::Task<void> HideAsync(platform::async::CancellationToken ct);
    void SetBackgroundActive(bool active);
    void ShowExtraDescForButton(EventSlotButton& button);
    void HideExtraDesc();
    EventSlotButton& MakeSlot(const std::string& name);
    // Cancelled by AbortRoom: every wait of the room listens to it beside the walk's token.
    platform::async::CancellationToken RoomToken() const;

    // scene parts
    platform::engine::GameObject* buttonContainer_ = nullptr;
    platform::ui::RectTransform* rect_ = nullptr;
    platform::ui::CanvasGroup* canvasGroup_ = nullptr;
    platform::engine::GameObject* backgroundButton_ = nullptr;
    NpcDialogue* narration_ = nullptr;
    EventNPC* npc_ = nullptr;
    platform::engine::GameObject* extraDescAnchor_ = nullptr;
    platform::engine::GameObject* extraDescBox_ = nullptr;
    platform::ui::Label* extraDesc_ = nullptr;
    // settings
    float slideDist_ = DefaultSlideDist;
    float duration_ = DefaultDuration;
    float slotSpacing_ = DefaultSlotSpacing;
    float originY_ = 0.0f;
    // state
    domain::IBattleContext* context_ = nullptr;
    RoomView* room_ = nullptr;
    std::optional<platform::async::CancellationTokenSource> roomCts_;
    std::optional<std::vector<domain::MROption>> currentOptions_;
    std::vector<EventSlotButton*> buttons_;
    std::vector<int32_t> btnIndex_;
    EventSlotButton* selected_ = nullptr;
    std::optional<Motion> motion_;
    bool showing_ = false;
    bool hiding_ = false;
    bool touchWaiting_ = false;
    bool touched_ = false;
    bool pickWaiting_ = false;
    std::optional<int32_t> picked_;
    bool endWaiting_ = false;
    bool ended_ = false;
};

}  // namespace cb::ingame
