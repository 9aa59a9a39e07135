/*
 * Runs a deck edit as an awaited request: pick a card in the viewer, look at the result in a
 * popup, confirm or go back. Play is the coroutine behind all five entry points; they only pack
 * their arguments into a Request. For each pick it builds an edit session and usually a preview
 * card, lends both to the popup, and waits for the callbacks to set local flags. The popup's
 * buttons act on the session, and Sync redraws the buttons from the session's state. Callbacks
 * have to be set after UISet, which clears the old ones.
 */
#include "ingame/rooms/CardEditCases.h"

#include <utility>

#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "domain/creature/IRelicHooks.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/rewards/UICardView.h"
#include "ingame/rooms/RoomWidgets.h"
#include "managers/sound/ISoundService.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

using domain::Card;
using platform::async::Task;
using platform::engine::GameObject;
using run::CardEditKind;

namespace {

constexpr float kEditScreenWidth = 1080.0f;
constexpr float kEditScreenHeight = 2160.0f;
constexpr const char* kEditSfx = "sfx_buff";

// Tells the two popup shapes apart. Sync, StateName and OnClickOk all rely on it, so a new edit
// kind with a select step has to be listed here.
bool BeforeAndAfter(CardEditKind kind) {
    return kind == CardEditKind::Change || kind == CardEditKind::ChangeCost || kind == CardEditKind::ChangeKeyword;
}

const char* TitleKey(CardEditKind kind) {
    switch (kind) {
        case CardEditKind::Enhance: return "Code.UICardEnhance.Title";
        case CardEditKind::Remove: return "Code.UICardRemove.Title";
        case CardEditKind::Change: return "Code.UICardChange.Title";
        case CardEditKind::ChangeCost: return "Code.UICardChangeCost.Title";
        case CardEditKind::ChangeKeyword: return "Code.UICardChangeKeyword.Title";
    }
    return "Code.UICardEnhance.Title";
}

std::string KeywordName(const domain::CardKeyword* keyword) {
    // Without a keyword the name is empty, and the prompt or message is formatted around an empty
    // word.
    if (!keyword) return {};
    return keyword->DisplayName([](std::string_view key, std::string_view fallback) { return text::LocalizeOrValue(key, fallback); });
}

// A fresh keyword of the same class: every session and preview gets its own.
std::unique_ptr<domain::CardKeyword> CopyKeyword(const domain::CardKeyword* keyword) {
    // The copy comes from the class's own factory, so nothing set on the given instance is carried
    // over. A null keyword or a class without a factory gives null.
    if (!keyword || !keyword->ClassInfo().Create) return nullptr;
    std::unique_ptr<tables::BehaviorObject> made = keyword->ClassInfo().Create();
    // The factory returns the base type. Ownership moves to the typed pointer only once the cast
    // has succeeded; on a failed cast the first pointer still owns the object and destroys it.
    auto* typed = dynamic_cast<domain::CardKeyword*>(made.get());
    if (!typed) return nullptr;
    (void)made.release();
    return std::unique_ptr<domain::CardKeyword>(typed);
}

CardEditPorts::Request MakeRequest(CardEditKind kind) {
    CardEditPorts::Request request;
    request.Kind = kind;
    return request;
}

}  // namespace

// ---- prompts and messages

std::string CardEditPrompt(const CardEditPorts::Request& request) {
    switch (request.Kind) {
        case CardEditKind::Enhance: return text::Localize("Code.CardEnhance.Prompt");
        case CardEditKind::Remove: return text::Localize("Code.CardRemove.Prompt");
        case CardEditKind::Change: return text::Localize("Code.CardChange.Prompt");
        case CardEditKind::ChangeCost:
            // Flag means decrease here, so an Amount of 2 with Flag set formats the PromptDown
            // text with 2.
            return text::LocalizeFormat(request.Flag ? "Code.CardChangeCost.PromptDown" : "Code.CardChangeCost.PromptUp", request.Amount);
        case CardEditKind::ChangeKeyword:
            return text::LocalizeFormat(request.Flag ? "Code.CardChangeKeyword.PromptAdd" : "Code.CardChangeKeyword.PromptRemove",
                                        KeywordName(request.Keyword.get()));
    }
    return {};
}

std::string CardEditMessage(const CardEditPorts::Request& request) {
    switch (request.Kind) {
        case CardEditKind::Enhance: return text::Localize("Code.UICardEnhance.Message");
        case CardEditKind::Remove: return text::Localize("Code.UICardRemove.Message");
        case CardEditKind::Change: return text::Localize("Code.UICardChange.Message");
        case CardEditKind::ChangeCost:
            // The amount is the first format argument and the verb the second; a localized text
            // has to use them in that order.
            return text::LocalizeFormat("Code.UICardChangeCost.Confirm", request.Amount,
                                        text::Localize(request.Flag ? "Code.Common.VerbReduce" : "Code.Common.VerbIncrease"));
        case CardEditKind::ChangeKeyword:
            return text::LocalizeFormat("Code.UICardChangeKeyword.Confirm", KeywordName(request.Keyword.get()),
                                        text::Localize(request.Flag ? "Code.Common.VerbAdd" : "Code.Common.VerbRemove"));
    }
    return {};
}

// ---- the popup

const char* UICardEditPopup::Key(CardEditKind kind) {
    switch (kind) {
        case CardEditKind::Enhance: return "UICardEnhance";
        case CardEditKind::Remove: return "UICardRemove";
        case CardEditKind::Change: return "UICardChange";
        case CardEditKind::ChangeCost: return "UICardChangeCost";
        case CardEditKind::ChangeKeyword: return "UICardChangeKeyword";
    }
    return "UICardEnhance";
}

// Builds the popup once and leaves it hidden. The card faces are not made here: Face makes them
// when UISet first needs them, which is why the face maker is kept.
UICardEditPopup& UICardEditPopup::Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas) {
    GameObject& go = world.CreateGameObject("UICardEditPopup");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kEditScreenWidth, kEditScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& popup = go.AddComponent<UICardEditPopup>();
    popup.makeFace_ = std::move(makeFace);
    popup.atlas_ = atlas;
    popup.Build();
    go.SetActive(false);
    return popup;
}

namespace {

// Makes a tappable plate with a centred label slightly smaller than it. The label pointer is
// optional and is handed back so that the caller can set the text.
GameObject& EditButton(platform::engine::World& world, GameObject& parent, const char* name, Vector2 at, platform::ui::Color plate,
                       std::function<void()> onTap, platform::ui::Label** label) {
    GameObject& go = core::UiChild(world, parent, name);
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetSizeDelta({300, 120});
    rect.SetAnchoredPosition(at);
    go.AddComponent<platform::ui::Image>().SetColor(plate);
    go.AddComponent<rooms::Tap>(std::move(onTap));
    platform::ui::Label& text = rooms::MakeLabel(world, go, {280, 110}, {0, 0}, 44, platform::ui::TextAnchor::MiddleCenter);
    if (label) *label = &text;
    return go;
}

}  // namespace

void UICardEditPopup::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();
    GameObject& fade = core::UiChild(world, self, "Fade");
    rooms::Fill(fade);
    fade.AddComponent<platform::ui::Image>().SetColor(rooms::kBackdrop);

    GameObject& title = core::UiChild(world, self, "Title");
    platform::ui::RectTransform::Of(title).SetAnchoredPosition({0, 720});
    title_ = &rooms::MakeLabel(world, title, {1000, 140}, {0, 0}, 60, platform::ui::TextAnchor::MiddleCenter);
    title_->SetBold(true);
    title_->SetColor(rooms::kTitleText);

    cards_ = &core::UiChild(world, self, "Cards");
    platform::ui::RectTransform::Of(*cards_).SetAnchoredPosition({0, 150});

    GameObject& arrow = core::UiChild(world, *cards_, "CardPr_Arrow");
    platform::ui::RectTransform::Of(arrow).SetSizeDelta({80, 80});
    rooms::MakeLabel(world, arrow, {80, 80}, {0, 0}, 64, platform::ui::TextAnchor::MiddleCenter).SetText(">");
    arrow_ = &arrow;

    GameObject& message = core::UiChild(world, self, "Message");
    platform::ui::RectTransform::Of(message).SetAnchoredPosition({0, -420});
    auto& messagePlate = message.AddComponent<platform::ui::Image>();
    messagePlate.SetColor(rooms::kPanelPlate);
    messagePlate.SetRaycastTarget(false);
    platform::ui::RectTransform::Of(message).SetSizeDelta({960, 140});
    message_ = &rooms::MakeLabel(world, message, {920, 130}, {0, 0}, 40, platform::ui::TextAnchor::MiddleCenter);
    message_->SetColor(rooms::kBodyText);

    // The label is kept in a field because its text depends on the edit kind and is set by Sync;
    // the other two buttons get their text once, here.
    cancel_ = &EditButton(world, self, "CloseButton", {-180, -640}, rooms::kQuietPlate, [this] { OnClickCancel(); }, &cancelLabel_);
    platform::ui::Label* selectLabel = nullptr;
    select_ = &EditButton(world, self, "SelectButton", {180, -640}, rooms::kButtonPlate, [this] { OnClickSelect(); }, &selectLabel);
    selectLabel->SetText(text::Localize(SelectKey));
    platform::ui::Label* okLabel = nullptr;
    // OK sits at the same place as Select, so the two must not be active together; Sync keeps them
    // exclusive.
    ok_ = &EditButton(world, self, "OkButton", {180, -640}, rooms::kButtonPlate, [this] { OnClickOk(); }, &okLabel);
    okLabel->SetText(text::Localize(OkKey));
}

// Returns the card view in a slot, making its object on first use and reusing it afterwards. The
// slot is a reference so that the new object is remembered in before_ or after_.
CardView& UICardEditPopup::Face(GameObject*& slot, float x) {
    if (!slot) {
        slot = makeFace_ ? makeFace_(*cards_) : nullptr;
        // Covers both a missing face maker and one that returns null: a bare object takes the
        // face's place.
        if (!slot) slot = &GetWorld().CreateGameObject("Card", cards_);
    }
    GameObject& go = *slot;
    auto& rect = platform::ui::RectTransform::Of(go);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({CardWidth, CardHeight});
    // Set again at each use, because the same face stands at the centre for a single card and to
    // one side for a pair.
    rect.SetAnchoredPosition({x, 0});
    go.GetTransform().SetLocalScale({CardScale, CardScale, 1.0f});
    CardView* view = go.GetComponent<CardView>();
    if (!view) view = &go.AddComponent<CardView>();
    return *view;
}

// Binds the popup to a session and one or two cards. The session is kept as a bare pointer, so it
// has to stay alive until Close; the buttons go on using it after this returns.
void UICardEditPopup::UISet(run::CardEditSession& session, Card& card, Card* after, int32_t afterEnhance, const std::string& message,
                            domain::IBattleContext* context) {
    OnConfirm = nullptr;
    OnCancel = nullptr;
    session_ = &session;
    kind_ = session.Kind();
    // A single card is shown for a removal, and also when the caller has no card to show after the
    // edit, such as an enhance the card does not allow.
    const bool pair = kind_ != CardEditKind::Remove && after;
    // Half of a scaled card plus 60: 300 * 1.3 * 0.5 + 60 = 255. The cards' inner edges are then
    // 60 from the centre, a gap of 120 for the arrow's 80.
    const float offset = pair ? CardWidth * CardScale * 0.5f + 60.0f : 0.0f;
    Face(before_, -offset).Initialize(std::make_unique<CardViewModel>(card, card.Enhance(), atlas_, context));
    if (pair) {
        Face(after_, offset).Initialize(std::make_unique<CardViewModel>(*after, afterEnhance, atlas_, context));
    }
    // The second face outlives the edit it was made for, so a single-card edit has to hide it. It
    // is null until the first pair is shown.
    if (after_) after_->SetActive(pair);
    arrow_->SetActive(pair);
    title_->SetText(text::Localize(TitleKey(kind_)));
    message_->SetText(message);
    GetGameObject().SetActive(true);
    Sync();
}

// Derives the buttons from the kind and the session's state. A cost change starts with Cancel and
// Select, then has Cancel and OK once selected; a removal has Close and OK from the start. The
// conditions for Select and OK are exact opposites, so one of them is showing at any time.
void UICardEditPopup::Sync() {
    const bool twoStep = BeforeAndAfter(kind_);
    const bool selected = session_ && session_->State() == run::CardEditState::Select;
    cancelLabel_->SetText(text::Localize(twoStep ? CancelKey : CloseKey));
    select_->SetActive(twoStep && !selected);
    ok_->SetActive(!twoStep || selected);
}

const char* UICardEditPopup::StateName() const {
    if (!BeforeAndAfter(kind_)) return "Confirm";
    return session_ && session_->State() == run::CardEditState::Select ? "Select" : "Start";
}

void UICardEditPopup::OnClickSelect() {
    // When the session refuses the step, the popup stays as it is.
    if (!session_ || !session_->Select()) return;
    Sync();
}

void UICardEditPopup::OnClickOk() {
    if (!session_) return;
    // A before-and-after edit cannot be confirmed straight from its start, even if this is called
    // without the button being visible.
    if (BeforeAndAfter(kind_) && session_->State() != run::CardEditState::Select) return;
    Card* edited = session_->Confirm();
    // Taken out before Close, which clears the callbacks. It is called last, so a callback that
    // opens the popup again is not undone by the closing.
    auto onConfirm = std::move(OnConfirm);
    Close();
    if (onConfirm) onConfirm(edited);
}

void UICardEditPopup::OnClickCancel() {
    if (!session_) return;
    (void)session_->Cancel();
    auto onCancel = std::move(OnCancel);
    Close();
    if (onCancel) onCancel();
}

void UICardEditPopup::Close() {
    // Closing by itself neither cancels the session nor calls a callback, and it can be repeated.
    // Play depends on that: it closes the popup again after a button has already done so.
    OnConfirm = nullptr;
    OnCancel = nullptr;
    session_ = nullptr;
    // The faces let go of the cards: a bound face would go on reading the card's description in
    // the battles to come, which the run without a window never does.
    for (GameObject* face : {before_, after_})
        if (CardView* view = face ? face->GetComponent<CardView>() : nullptr) view->Deinitialize();
    GetGameObject().SetActive(false);
}

bool UICardEditPopup::Shown() const { return GetGameObject().ActiveSelf(); }
const std::string& UICardEditPopup::Message() const { return message_->Text(); }
const std::string& UICardEditPopup::Title() const { return title_->Text(); }

// ---- the cases

run::CardEditHooks CardEditPorts::Hooks() {
    run::CardEditHooks hooks;
    // The hooks capture the pointers themselves and not this object. The run data and the sound
    // service must therefore outlive any session that holds the hooks.
    domain::IRunData* runData = runData_;
    hooks.RemoveFromDeck = [runData](Card& card) {
        // Without run data a confirmed removal takes nothing out of a deck.
        if (runData) (void)runData->RemoveCard(&card, true);
    };
    managers::ISoundService* sound = sound_;
    // The argument is ignored: all edits share one sound, and without a sound service they are
    // silent.
    hooks.Applied = [sound](std::string_view) {
        if (sound) sound->PlaySFX(kEditSfx);
    };
    return hooks;
}

// The request and the candidates are taken by value so that they live in the coroutine across its
// waits and can serve several rounds of the loop.
Task<Card*> CardEditPorts::Play(Request request, std::vector<Card*> candidates, Ct ct) {
    running_ = request.Kind;
    // However the request ends, nothing of it stays on screen or listens.
    struct Release {
        CardEditPorts& ports;
        ~Release() {
            ports.viewer_.Close();
            ports.popup_.Close();
            ports.running_.reset();
        }
    } release{*this};
    const std::string prompt = CardEditPrompt(request);
    const std::string message = CardEditMessage(request);
    // Each round is one pick and one popup. A cancelled popup comes back here with the same
    // candidates, prompt and message.
    for (;;) {
        Card* picked = nullptr;
        bool left = false;
        // Has to come before the two callbacks below, since it clears them. The empty list of
        // levels leaves the cards at their own enhance level.
        viewer_.UISet(candidates, {}, prompt, context_);
        viewer_.OnSelectResultCard = [&picked](Card& card) { picked = &card; };
        viewer_.OnCancel = [&left] { left = true; };
        // The third condition ends the wait when something other than the close button hides the
        // viewer; with no card picked, the request then ends without one.
        co_await platform::async::WaitUntil([&] { return picked || left || !viewer_.Shown(); }, ct);
        viewer_.Close();
        if (!picked) co_return nullptr;
        // An exchange without a replacement ends at the pick, with nothing exchanged.
        if (request.Kind == CardEditKind::Change && !request.Replacement) co_return nullptr;

        // Owns the card shown after the edit for this round. It is a clone, so changing it for
        // display leaves the deck's card alone.
        std::unique_ptr<Card> preview;
        int32_t previewEnhance = 0;
        std::optional<run::CardEditSession> session;
        switch (request.Kind) {
            case CardEditKind::Enhance:
                session.emplace(run::CardEditSession::Enhance(*picked, Hooks()));
                // A card that cannot be enhanced gets no preview, and the popup shows it alone.
                if (picked->IsCheckEnhance()) {
                    preview = picked->Clone();
                    // The clone keeps its own level; the raised one is passed beside it. A card at
                    // level 1 is shown at 1 before and at 2 after.
                    previewEnhance = picked->Enhance() + 1;
                }
                break;
            case CardEditKind::Remove: session.emplace(run::CardEditSession::Remove(*picked, Hooks())); break;
            case CardEditKind::Change:
                session.emplace(run::CardEditSession::Change(*picked, Hooks()));
                // The replacement is shared and const, while the popup takes a card it may change,
                // hence the clone. It is shown at level 0.
                preview = request.Replacement->Clone();
                previewEnhance = 0;
                break;
            case CardEditKind::ChangeCost:
                session.emplace(run::CardEditSession::ChangeCost(*picked, request.Amount, request.Flag, Hooks()));
                preview = picked->Clone();
                // The same amount and direction the session was given, so that the preview matches
                // what a confirmation would do.
                run::CardEditSession::ApplyCostChange(*preview, request.Amount, request.Flag);
                previewEnhance = preview->Enhance();
                break;
            case CardEditKind::ChangeKeyword:
                // The session gets its own copy and the request keeps the original, because a
                // cancel brings the loop round and the next pick needs the keyword again.
                session.emplace(run::CardEditSession::ChangeKeyword(*picked, CopyKeyword(request.Keyword.get()), request.Flag, Hooks()));
                preview = picked->Clone();
                if (auto keyword = CopyKeyword(request.Keyword.get())) {
                    // Adding hands the copy over to the preview. Removing only passes it by
                    // reference, and the copy is destroyed at the end of this block.
                    if (request.Flag) preview->AddKeyword(std::move(keyword));
                    else preview->RemoveKeyword(*keyword);
                }
                previewEnhance = preview->Enhance();
                break;
        }
        // Kept apart from the edited card, so that a confirmation that yields a null card still
        // counts as one and is not taken for a cancel.
        bool confirmed = false;
        bool cancelled = false;
        Card* edited = nullptr;
        popup_.UISet(*session, *picked, preview.get(), previewEnhance, message, context_);
        // Set after UISet for the same reason as the viewer's callbacks. They write to this
        // round's locals.
        popup_.OnConfirm = [&confirmed, &edited](Card* card) {
            confirmed = true;
            edited = card;
        };
        popup_.OnCancel = [&cancelled] { cancelled = true; };
        co_await platform::async::WaitUntil([&] { return confirmed || cancelled || !popup_.Shown(); }, ct);
        // On this path the popup lets go of the session and the preview before the round ends and
        // destroys them.
        popup_.Close();
        if (confirmed) co_return edited;
        // A cancelled exchange ends the request; every other edit goes back to the choice.
        if (request.Kind == CardEditKind::Change || !cancelled) co_return nullptr;
    }
}

Task<Card*> CardEditPorts::Enhance(std::vector<Card*> candidates, Ct ct) {
    return Play(MakeRequest(CardEditKind::Enhance), std::move(candidates), std::move(ct));
}

Task<Card*> CardEditPorts::Remove(std::vector<Card*> candidates, Ct ct) {
    return Play(MakeRequest(CardEditKind::Remove), std::move(candidates), std::move(ct));
}

// The replacement may be null: the player still gets to pick, and Play then ends the request
// without opening the popup.
Task<Card*> CardEditPorts::Change(std::vector<Card*> candidates, std::shared_ptr<const Card> replacement, Ct ct) {
    Request request = MakeRequest(CardEditKind::Change);
    request.Replacement = std::move(replacement);
    return Play(std::move(request), std::move(candidates), std::move(ct));
}

Task<Card*> CardEditPorts::ChangeCost(int32_t amount, bool decrease, std::vector<Card*> candidates, Ct ct) {
    Request request = MakeRequest(CardEditKind::ChangeCost);
    request.Amount = amount;
    // Flag has a meaning per kind: decrease for a cost change, add for a keyword change.
    request.Flag = decrease;
    return Play(std::move(request), std::move(candidates), std::move(ct));
}

Task<Card*> CardEditPorts::ChangeKeyword(std::unique_ptr<domain::CardKeyword> keyword, bool add, std::vector<Card*> candidates, Ct ct) {
    Request request = MakeRequest(CardEditKind::ChangeKeyword);
    request.Flag = add;
    // The sole owner becomes a shared, const one. From here on the keyword is only read and
    // copied.
    request.Keyword = std::move(keyword);
    return Play(std::move(request), std::move(candidates), std::move(ct));
}

}  // namespace cb::ingame
