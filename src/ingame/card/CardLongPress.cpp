/*
 * Arms a long-press detector on a card's object for a view and model pair. Bind finds or adds the
 * component, Rebind stores the pair and sets up the detector, and Apply decides whether presses
 * count. The press and release callbacks go through LiveModel, so a model the view has dropped is
 * not called.
 */
#include "ingame/card/CardLongPress.h"

#include "ingame/card/CardDescPresenter.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "platform/engine/GameObject.h"
#include "ui/framework/LongPressDetector.h"

namespace cb::ingame {

CardLongPress* CardLongPress::Bind(CardView* view, CardViewModel* model, bool active) {
    if (!view) return nullptr;
    platform::engine::GameObject& go = view->GetGameObject();
    CardLongPress* part = go.GetComponent<CardLongPress>();
    if (!part) part = &go.AddComponent<CardLongPress>();
    part->Rebind(view, model, active);
    return part;
}

void CardLongPress::Rebind(CardView* view, CardViewModel* model, bool active) {
    view_ = view;
    vm_ = model;
    active_ = active;
    platform::engine::GameObject& go = GetGameObject();
    detector_ = go.GetComponent<ui::LongPressDetector>();
    if (!detector_) detector_ = &go.AddComponent<ui::LongPressDetector>();
    detector_->Setup(THRESHOLD, view_ ? &view_->Rect() : nullptr, {}, [this] { Show(); }, [this] { Hide(); });
    Apply();
}

void CardLongPress::SetActive(bool active) {
    active_ = active;
    Apply();
}

CardViewModel* CardLongPress::LiveModel() const {
    // Compares pointers before anything reads the model: the view owns it, so after a rebind vm_
    // may point at a freed object.
    return view_ && vm_ && view_->ViewModel() == vm_ ? vm_ : nullptr;
}

void CardLongPress::Apply() {
    if (!detector_) return;
    CardViewModel* model = LiveModel();
    // Evaluated when Rebind or SetActive runs, not on each press.
    detector_->SetEnabled(active_ && model && CardDescPresenter::HasContent(model->Card()));
}

void CardLongPress::Show() {
    if (CardViewModel* model = LiveModel()) model->ExtraDescriptionView(true, ui::SpeachPlacement::Popup);
}

void CardLongPress::Hide() {
    if (CardViewModel* model = LiveModel()) model->ExtraDescriptionView(false, ui::SpeachPlacement::Popup);
}

void CardLongPress::OnDisable() {
    // Goes by anchor, not through LiveModel, so it also runs when the stored model is no longer
    // bound.
    if (view_) CardDescPresenter::HideIfAnchor(view_->DescriptionAnchor());
}

}  // namespace cb::ingame
