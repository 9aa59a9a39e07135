#pragma once
// The five card edits of a run on screen: enhance, remove, change, change cost and change keyword.
// Each request shows its candidates in the deck viewer with its prompt; a tap on a card closes the
// viewer and opens the edit's confirm popup with the card before and after the edit. The popup
// acts only through the edit's session (run::CardEditSession), the same one the headless bot
// confirms: the run deck's card changes once, at the confirmation, never at the select step or
// in a preview, and a cancel keeps nothing. Cancelling the popup returns to the viewer (for a
// change it ends the request); leaving the viewer ends the request with no card.
//
// A request whose screen goes away (the run torn down, the wait cancelled) ends without a card,
// so the rule waiting on it never hangs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/relic/reward/ICardPicker.h"
#include "platform/engine/Component.h"
#include "run/rooms/CardEditSession.h"

namespace cb::domain {
class IBattleContext;
class IRunData;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
class ISoundService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class CardView;
class UICardView;

// The confirm popup of one edit: a confirm shape (enhance, remove: close and OK) or a
// before-and-after shape (change, change cost, change keyword: cancel and select, then OK).
class UICardEditPopup final : public platform::engine::Component {
public:
    using MakeFace = std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;

    // Over the deck viewer.
    static constexpr int32_t SortingOrder = 75;
    static constexpr float CardWidth = 300.0f;
    static constexpr float CardHeight = 400.0f;
    static constexpr float CardScale = 1.3f;
    static constexpr const char* OkKey = "Code.Common.Ok";
    static constexpr const char* CancelKey = "Code.Common.Cancel";
    static constexpr const char* CloseKey = "Code.CardView.Close";
    static constexpr const char* SelectKey = "Code.CardViewModel.Select";

    // The popup's key by edit: "UICardEnhance", "UICardRemove", "UICardChange",
    // "UICardChangeCost", "UICardChangeKeyword".
    static const char* Key(run::CardEditKind kind);

    static UICardEditPopup& Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas);

    // Shows the edit: the card as it is, and (for every edit but a removal) the card after it,
    // which is a preview the popup never applies; the message line under them. Clears the
    // callbacks.
    void UISet(run::CardEditSession& session, domain::Card& card, domain::Card* after, int32_t afterEnhance, const std::string& message,
               domain::IBattleContext* context = nullptr);

    // ---- what the buttons call
    // OK: the session's confirmation (a before-and-after edit only from its select step), then
    // OnConfirm with the edited card and the popup closes.
    void OnClickOk();
    // The select step of a before-and-after edit: the popup shows its "after" state.
    void OnClickSelect();
    // Close or cancel: the session cancelled, then OnCancel and the popup closes.
    void OnClickCancel();

    std::function<void(domain::Card* card)> OnConfirm;
    std::function<void()> OnCancel;

    bool Shown() const;
    void Close();
    run::CardEditKind Kind() const { return kind_; }
    // "Start" or "Select" (before-and-after edits), "Confirm" (the confirm shape).
    const char* StateName() const;
    platform::engine::GameObject* OkButton() const { return ok_; }
    platform::engine::GameObject* SelectButton() const { return select_; }
    platform::engine::GameObject* CancelButton() const { return cancel_; }
    platform::engine::GameObject* AfterFace() const { return after_; }
    const std::string& Message() const;
    const std::string& Title() const;

private:
    void Build();
    void Sync();
    CardView& Face(platform::engine::GameObject*& slot, float x);

    MakeFace makeFace_;
    managers::IAtlasService* atlas_ = nullptr;
    run::CardEditSession* session_ = nullptr;
    run::CardEditKind kind_ = run::CardEditKind::Enhance;
    platform::engine::GameObject* cards_ = nullptr;
    platform::engine::GameObject* before_ = nullptr;
    platform::engine::GameObject* after_ = nullptr;
    platform::engine::GameObject* arrow_ = nullptr;
    platform::ui::Label* title_ = nullptr;
    platform::ui::Label* message_ = nullptr;
    platform::engine::GameObject* ok_ = nullptr;
    platform::engine::GameObject* select_ = nullptr;
    platform::engine::GameObject* cancel_ = nullptr;
    platform::ui::Label* cancelLabel_ = nullptr;
};

// The window's deck edits: every edit request of the run's card picker runs as a case over the
// deck viewer and the edit popup. Offers are passed to the picker it is given.
class CardEditPorts final : public domain::ICardPicker {
public:
    using Ct = platform::async::CancellationToken;

    CardEditPorts(UICardView& viewer, UICardEditPopup& popup, domain::ICardPicker& offers, domain::IRunData* runData,
                  domain::IBattleContext* context, managers::ISoundService* sound = nullptr)
        : viewer_(viewer), popup_(popup), offers_(offers), runData_(runData), context_(context), sound_(sound) {}

    platform::async::Task<void> Select(int32_t count, const domain::CardPickOptions& options, OnPicked onPicked, Ct ct) override {
        return offers_.Select(count, options, std::move(onPicked), std::move(ct));
    }
    platform::async::Task<void> SelectFixed(std::vector<std::shared_ptr<const domain::Card>> fixedCards, bool cancelable, OnPicked onPicked,
                                            Ct ct) override {
        return offers_.SelectFixed(std::move(fixedCards), cancelable, std::move(onPicked), std::move(ct));
    }
    platform::async::Task<domain::Card*> Enhance(std::vector<domain::Card*> candidates, Ct ct) override;
    platform::async::Task<domain::Card*> Remove(std::vector<domain::Card*> candidates, Ct ct) override;
    platform::async::Task<domain::Card*> Change(std::vector<domain::Card*> candidates, std::shared_ptr<const domain::Card> replacement,
                                                Ct ct) override;
    platform::async::Task<domain::Card*> ChangeCost(int32_t amount, bool decrease, std::vector<domain::Card*> candidates, Ct ct) override;
    platform::async::Task<domain::Card*> ChangeKeyword(std::unique_ptr<domain::CardKeyword> keyword, bool add,
                                                       std::vector<domain::Card*> candidates, Ct ct) override;

    // The edit request on screen now (none between requests).
    std::optional<run::CardEditKind> Running() const { return running_; }

    // What one request edits, beside its candidates.
    struct Request {
        run::CardEditKind Kind = run::CardEditKind::Enhance;
        std::shared_ptr<const domain::Card> Replacement;
        int32_t Amount = 0;
        bool Flag = false;  // decrease (cost) or add (keyword)
        std::shared_ptr<const domain::CardKeyword> Keyword;
    };

private:
    platform::async::Task<domain::Card*> Play(Request request, std::vector<domain::Card*> candidates, Ct ct);
    run::CardEditHooks Hooks();

    UICardView& viewer_;
    UICardEditPopup& popup_;
    domain::ICardPicker& offers_;
    domain::IRunData* runData_;
    domain::IBattleContext* context_;
    managers::ISoundService* sound_;
    std::optional<run::CardEditKind> running_;
};

// The viewer's prompt of an edit request.
std::string CardEditPrompt(const CardEditPorts::Request& request);
// The popup's message line of an edit request.
std::string CardEditMessage(const CardEditPorts::Request& request);

}  // namespace cb::ingame
