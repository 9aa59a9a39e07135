#pragma once
// The room reward screen: one slot per reward of the room (its name and description), taken by a
// tap on the slot or on the take button (the first slot still open), and skipped by the slot's
// skip button when the reward allows it. While a take runs the screen turns transparent and
// deaf, so the reward's own popups have the stage; when the take ends the slot shows as taken,
// when it is given back (a pick left without choosing) the slot is open again. An unskippable
// reward whose take was given back offers to be left, so nothing can hold the room.
//
// A tap that cannot act (a slot taken already, a skip the reward does not allow, a tap while a
// take runs) is refused: the screen says why and nothing else changes.
//
// The screen shows only what the reward session says and acts only through it, so a run whose
// rewards are taken here plays as the headless run making the same choices.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "run/rooms/BootySession.h"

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
}  // namespace cb::platform::ui

namespace cb::ingame {

class UIBooty final : public platform::engine::Component {
public:
    // The sorting order of the screen's canvas: over the HUD and the run map, under the popups.
    static constexpr int32_t SortingOrder = 60;
    static constexpr float SlotWidth = 920.0f;
    static constexpr float SlotHeight = 220.0f;
    static constexpr float SlotGap = 30.0f;
    // The alpha of a slot taken or skipped: it stays readable, dimmed.
    static constexpr float TakenAlpha = 0.35f;

    static constexpr const char* TitleKey = "Code.Booty.Title";
    static constexpr const char* TakeKey = "Code.Booty.Take";
    static constexpr const char* SkipKey = "Code.Booty.Skip";
    static constexpr const char* LeaveKey = "Code.Booty.Leave";
    static constexpr const char* TakenKey = "Code.Booty.Taken";
    static constexpr const char* AlreadyTakenKey = "Code.Booty.AlreadyTaken";
    static constexpr const char* CannotSkipKey = "Code.Booty.CannotSkip";
    static constexpr const char* TakeRunningKey = "Code.Booty.TakeRunning";

    // A screen in a new root object of the world, with its canvas (1080 x 2160), hidden.
    static UIBooty& Create(platform::engine::World& world);

    // The run's reward taker for a person: shows the session's slots and ends when the session
    // closes (every slot taken or skipped), hiding the screen.
    platform::async::Task<void> TakeAsync(run::BootySession& session, domain::IBattleContext* context);
    // Whether the screen waits for the person's taps now (shown, no take running).
    bool AwaitingTap() const;
    bool Shown() const;
    // The session shown now (none while hidden).
    const run::BootySession* Session() const { return session_; }

    // ---- what the taps call
    void OnClickSlot(size_t index);
    void OnClickSkip(size_t index);
    // The take button: the first slot still open, in display order.
    void OnClickGet();

    // ---- what the screen shows
    size_t SlotCount() const { return rewards_.size(); }
    platform::engine::GameObject* SlotObject(size_t index) const;
    platform::engine::GameObject* SkipButton(size_t index) const;
    platform::engine::GameObject* GetButton() const { return get_; }
    std::string SlotText(size_t index) const;
    std::string SkipText(size_t index) const;
    // The last refusal's text (empty after an accepted tap).
    const std::string& Refusal() const;
    float Alpha() const;

private:
    struct SlotView {
        platform::engine::GameObject* Root = nullptr;
        platform::ui::CanvasGroup* Group = nullptr;
        platform::ui::Label* Name = nullptr;
        platform::ui::Label* Description = nullptr;
        platform::ui::Label* State = nullptr;
        platform::engine::GameObject* Skip = nullptr;
        platform::ui::Label* SkipLabel = nullptr;
    };
    void Update() override;
    void Build();
    void Fill();
    void Sync();
    void Refuse(const char* key);
    SlotView& MakeSlot(size_t index);

    run::BootySession* session_ = nullptr;
    domain::IBattleContext* context_ = nullptr;
    std::vector<const domain::Booty*> rewards_;
    // Takes given back, per slot: an unskippable reward may be left after one.
    std::vector<int32_t> givenBack_;
    std::optional<platform::async::Task<run::TakeOutcome>> take_;
    size_t taking_ = 0;

    std::vector<SlotView> slots_;
    platform::ui::CanvasGroup* group_ = nullptr;
    platform::engine::GameObject* list_ = nullptr;
    platform::engine::GameObject* get_ = nullptr;
    platform::engine::GameObject* reasonBox_ = nullptr;
    platform::ui::Label* reason_ = nullptr;
};

}  // namespace cb::ingame
