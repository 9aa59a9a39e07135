/*
 * Shows a preview of a card on a nested card face. SetContent clones the card and binds the face
 * to a preview model built on the clone. Release takes both down, and Hide and OnDestroy call it
 * before their base versions.
 */
#include "ingame/card/CardSpeachView.h"

#include <string>

#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

CardSpeachView::CardSpeachView() = default;
CardSpeachView::~CardSpeachView() = default;

void CardSpeachView::Initialize() {
    if (IsInitialized()) return;
    cardView_ = GetGameObject().GetComponentInChildren<CardView>(true);
    if (cardView_) cardView_->Initialize();
    SpeachViewBase::Initialize();
}

void CardSpeachView::SetContent(const domain::Card* card, int32_t enhance, managers::IAtlasService* atlas) {
    if (!cardView_) {
        log::Error("CardSpeachView: 직렬화 참조 누락 (_cardView)");
        return;
    }
    if (!card || !atlas) {
        log::Error(std::string("CardSpeachView.SetContent: 인자 누락 (card=") + (card ? "True" : "False") +
                   ", atlas=" + (atlas ? "True" : "False") + ")");
        return;
    }
    Activate();
    // The old face must let go of the previous copy before shown_ is replaced.
    Release();
    shown_ = card->Clone();
    cardView_->Initialize(std::make_unique<CardPreviewViewModel>(*shown_, enhance, atlas));
    // Runs after binding has written the texts, so the layout is computed from the new content.
    if (platform::ui::RectTransform* body = Body()) platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(body->GetGameObject());
}

void CardSpeachView::Release() {
    // The model on the face refers to *shown_, so it is disposed while that card still exists.
    if (cardView_) cardView_->Deinitialize();
    shown_.reset();
}

void CardSpeachView::Hide() {
    Release();
    SpeachViewBase::Hide();
}

void CardSpeachView::OnDestroy() {
    Release();
    SpeachViewBase::OnDestroy();
}

}  // namespace cb::ingame
