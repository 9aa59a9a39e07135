/*
 * Keeps a growing pool of card faces and binds them by position to the list last given. Show adds
 * what is missing, rebinds faces whose card changed and hides the surplus; Hide unbinds them but
 * keeps the objects for the next Show.
 */
#include "ingame/hand/CardFaces.h"

#include <memory>

#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

void CardFaces::Show(platform::engine::GameObject& parent, const std::vector<domain::Card*>& cards, domain::IBattleContext* battle) {
    while (faces_.size() < cards.size()) {
        platform::engine::GameObject* go = make_ ? make_(parent) : nullptr;
        if (!go) go = &parent.GetWorld().CreateGameObject("Card", &parent);
        CardView* view = go->GetComponent<CardView>();
        if (!view) view = &go->AddComponent<CardView>();
        platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(*go);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta(size_);
        faces_.push_back({go, view, nullptr});
    }
    // With five faces and three cards, faces 0 to 2 are bound, and 3 and 4 are unbound and
    // inactive.
    for (size_t i = 0; i < faces_.size(); ++i) {
        Slot& face = faces_[i];
        domain::Card* card = i < cards.size() ? cards[i] : nullptr;
        // Only a different pointer rebinds; Hide clears it, so the next Show makes a new view
        // model even for the same card.
        if (face.card != card) {
            face.card = card;
            if (card) {
                face.view->Initialize(std::make_unique<CardViewModel>(*card, card->Enhance(), atlas_, battle));
            } else {
                face.view->Deinitialize();
            }
        }
        face.root->SetActive(card != nullptr);
    }
    // Null entries count too, though their faces stay hidden.
    shown_ = cards.size();
}

void CardFaces::Hide() {
    for (Slot& face : faces_) {
        if (face.card) face.view->Deinitialize();
        face.card = nullptr;
        face.root->SetActive(false);
    }
    shown_ = 0;
}

}  // namespace cb::ingame
