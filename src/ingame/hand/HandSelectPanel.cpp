/*
 * Mirrors a battle's hand selection on screen and passes clicks back to it. Update follows the
 * table source and registers the panel as chooser on a new table; OnSelectionOpened then supplies
 * the selection to show. The click methods act on that selection and call Refresh, which reads its
 * state again and redraws what differs. Since Refresh also runs every frame, a selection that ends
 * by another route closes the panel too. The table and the selection are borrowed, never owned.
 */
#include "ingame/hand/HandSelectPanel.h"

#include <string>
#include <utility>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIEventHandler.h"

namespace cb::ingame {

namespace {
using platform::engine::GameObject;
using platform::ui::RectTransform;

constexpr platform::ui::Color BandColor = platform::ui::Color::FromRgba(0x101522D0u);
constexpr platform::ui::Color ConfirmColor = platform::ui::Color::FromRgba(0x3C7D4AFFu);
constexpr platform::ui::Color CancelColor = platform::ui::Color::FromRgba(0x7D3C3CFFu);
constexpr float SelectScreenW = 1080;
constexpr float SelectBandHeight = 760;

// `at` is the object's centre, measured from its parent's lower left corner.
RectTransform& PlaceSelect(GameObject& go, Vector2 at, Vector2 size) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    return rect;
}

platform::ui::Label& SelectLabel(GameObject& parent, const char* name, Vector2 at, Vector2 size, float fontSize) {
    GameObject& go = parent.GetWorld().CreateGameObject(name, &parent);
    PlaceSelect(go, at, size);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
    return label;
}

// Runs the stored action when its object is clicked; an empty action is ignored.
class PanelClick final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit PanelClick(std::function<void()> action) : action_(std::move(action)) {}
    void OnPointerClick(platform::ui::PointerEventData&) override {
        if (action_) action_();
    }

private:
    std::function<void()> action_;
};

GameObject& SelectButton(GameObject& parent, const char* name, Vector2 at, platform::ui::Color color, std::string_view key,
                      std::function<void()> action) {
    GameObject& go = parent.GetWorld().CreateGameObject(name, &parent);
    PlaceSelect(go, at, {300, 110});
    go.AddComponent<platform::ui::Image>().SetColor(color);
    go.AddComponent<PanelClick>(std::move(action));
    SelectLabel(go, "Label", {150, 55}, {300, 110}, 44).SetText(text::ExtensionLocalization::Localize(key));
    return go;
}
}  // namespace

HandSelectPanel::HandSelectPanel(CardFaces::Factory makeCard, managers::IAtlasService* atlas) : faces_(std::move(makeCard), atlas, {300, 420}) {}

HandSelectPanel::~HandSelectPanel() = default;

void HandSelectPanel::Awake() { Build(); }

void HandSelectPanel::Build() {
    // Refresh calls Build every time, so this guard is what keeps the panel from being created
    // again.
    if (panel_) return;
    GameObject& self = GetGameObject();
    // A band over the screen between the hand's row and the enemies: the prompt at its top, the
    // chosen cards in its middle, the buttons at its foot. It takes no taps itself, so the hand
    // below stays pressable.
    panel_ = &GetWorld().CreateGameObject("HandSelect", &self);
    // Centred on RowY, the 760 high band covers heights 620 to 1380 of the parent.
    PlaceSelect(*panel_, {SelectScreenW / 2, RowY}, {SelectScreenW, SelectBandHeight});
    auto& band = panel_->AddComponent<platform::ui::Image>();
    band.SetColor(BandColor);
    band.SetRaycastTarget(false);
    prompt_ = &SelectLabel(*panel_, "Prompt", {SelectScreenW / 2, SelectBandHeight - 55}, {SelectScreenW - 60, 80}, 46);
    count_ = &SelectLabel(*panel_, "Count", {SelectScreenW / 2, SelectBandHeight - 120}, {400, 50}, 36);
    row_ = &GetWorld().CreateGameObject("Chosen", panel_);
    // Half the band's height lands on RowY. As the row has no height of its own, a face at y 0 has
    // its pivot on that line whatever its vertical anchor.
    PlaceSelect(*row_, {SelectScreenW / 2, SelectBandHeight / 2}, {SelectScreenW, 0});
    confirm_ = &SelectButton(*panel_, "Confirm", {SelectScreenW / 2 + 180, 75}, ConfirmColor, ConfirmKey, [this] { ClickConfirm(); });
    cancel_ = &SelectButton(*panel_, "Cancel", {SelectScreenW / 2 - 180, 75}, CancelColor, CancelKey, [this] { ClickCancel(); });
    // Just the child is switched off; the object carrying this component is left as it is, and
    // IsShown reads the child's flag.
    panel_->SetActive(false);
}

// Keeps the address, so the selection must stay alive until the table changes or the panel is
// destroyed. Refreshing here shows the panel at once instead of at the next Update.
void HandSelectPanel::OnSelectionOpened(battle::HandCardSelect& select) {
    select_ = &select;
    Refresh();
}

bool HandSelectPanel::IsShown() const { return panel_ && panel_->ActiveSelf(); }
const std::string& HandSelectPanel::PromptText() const { return prompt_->Text(); }
const std::string& HandSelectPanel::CountText() const { return count_->Text(); }
bool HandSelectPanel::ConfirmOffered() const { return IsShown() && confirm_->ActiveSelf(); }
bool HandSelectPanel::CancelOffered() const { return IsShown() && cancel_->ActiveSelf(); }

// The refresh that follows hides the panel in the same call if the confirmation ended the
// selection.
void HandSelectPanel::ClickConfirm() {
    if (select_ && select_->IsActive()) select_->OnClickConfirm();
    Refresh();
}

void HandSelectPanel::ClickCancel() {
    // CanCancel is asked again because this method is public and can be called while the button is
    // hidden.
    if (select_ && select_->IsActive() && select_->CanCancel()) select_->TriggerCancel();
    Refresh();
}

// The index refers to shownChosen_, the choice as last drawn, so it matches the face that was
// tapped. An index past that list is ignored.
void HandSelectPanel::TapChosen(size_t index) {
    if (!select_ || !select_->IsActive() || index >= shownChosen_.size()) return;
    select_->Tap(*shownChosen_[index]);
    Refresh();
}

void HandSelectPanel::Update() {
    battle::UICardHands* table = tableSource_ ? tableSource_() : nullptr;
    if (table != table_) {
        table_ = table;
        // The old selection belongs to the previous table and must not be read once that table is
        // replaced.
        select_ = nullptr;
        // Every table shown here asks this panel; the headless chooser stays where none is shown.
        if (table_) table_->HandCardSelect().SetChooser(this);
    }
    Refresh();
}

// The source is asked once more, and table_ is dereferenced only if it is still the current table;
// otherwise it may already be gone.
void HandSelectPanel::OnDestroy() {
    // The table may outlive the panel: it goes back to waiting for calls on its selection.
    if (table_ && tableSource_ && tableSource_() == table_) table_->HandCardSelect().SetChooser(nullptr);
    table_ = nullptr;
    select_ = nullptr;
}

void HandSelectPanel::Refresh() {
    Build();
    const bool open = select_ && select_->IsActive();
    if (!open) {
        // Runs once on closing, not on every idle frame. Clearing shownChosen_ matters: if the
        // next selection held the same cards, the comparison further down would find no change and
        // leave the faces hidden.
        if (panel_->ActiveSelf()) {
            faces_.Hide();
            shownCards_.clear();
            shownChosen_.clear();
            panel_->SetActive(false);
        }
        return;
    }
    if (!panel_->ActiveSelf()) panel_->SetActive(true);
    const std::string& verb = select_->ActionVerb();
    std::string prompt = verb.empty() ? text::ExtensionLocalization::Localize(PromptKey)
                                      : text::ExtensionLocalization::LocalizeFormat(PromptVerbKey, verb);
    // Texts and active flags are compared first, so a frame without changes sets nothing.
    if (prompt != prompt_->Text()) prompt_->SetText(std::move(prompt));
    // Reads like "1 / 2": chosen, then required.
    std::string count = std::to_string(select_->SelectedCount()) + " / " + std::to_string(select_->RequiredCount());
    if (count != count_->Text()) count_->SetText(std::move(count));
    if (confirm_->ActiveSelf() != select_->CanConfirm()) confirm_->SetActive(select_->CanConfirm());
    if (cancel_->ActiveSelf() != select_->CanCancel()) cancel_->SetActive(select_->CanCancel());

    // The chosen cards, in choosing order, in a row centred in the band.
    if (shownChosen_ == select_->Selected()) return;
    // A copy, so the selection can change during a tap without disturbing the list being indexed.
    // It is also what the next Refresh compares against.
    shownChosen_ = select_->Selected();
    shownCards_.clear();
    for (battle::HandCard* chosen : shownChosen_) shownCards_.push_back(chosen->GetCard());
    faces_.Show(*row_, shownCards_, table_ ? table_->Context() : nullptr);
    const auto n = static_cast<float>(shownCards_.size());
    for (size_t i = 0; i < shownCards_.size(); ++i) {
        GameObject* face = faces_.Face(i);
        RectTransform& rect = RectTransform::Of(*face);
        // Centres the row on 540 for any count: two cards stand at 420 and 660, three at 300, 540
        // and 780.
        rect.SetAnchoredPosition({SelectScreenW / 2 - (n - 1) * CardSpacing * 0.5f + CardSpacing * static_cast<float>(i), 0});
        rect.SetLocalScale({CardScale, CardScale, 1});
        // A tap on a chosen card puts it back. The face's own event handler takes its pointer
        // events, so the tap joins its chain (once per face: faces are kept).
        if (i >= hooked_) {
            // The handler captures the position i, not the card, so it stays right when the face
            // later shows another card.
            auto* handler = face->GetComponent<ui::UIEventHandler>();
            if (!handler) handler = &face->AddComponent<ui::UIEventHandler>();
            handler->Add(ui::UIEvent::Click,
                         std::make_shared<ui::UIEventHandler::Handler>([this, i](platform::ui::PointerEventData&) { TapChosen(i); }));
            // Faces below hooked_ already have their handler. After two cards were shown, a third
            // hooks just index 2; hooking a face again would make one tap run TapChosen twice.
            hooked_ = i + 1;
        }
    }
}

}  // namespace cb::ingame
