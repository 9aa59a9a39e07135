/*
 * Shows a list of cards as views made one after another by an asynchronous fill. Set clears the
 * old views and starts the fill, which records each view and its click subscription for Clear to
 * take down. Since the box can change or go away while a view loads, version_ and the destruction
 * token tell a resumed fill to stop.
 */
#include "lobby/common/CardBox.h"

#include <memory>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "managers/assets/IAddressableService.h"
#include "platform/engine/GameObject.h"

namespace cb::lobby {

void CardBox::Set(std::vector<domain::Card*> cards) {
    const int32_t version = ++version_;
    Clear();
    core::TaskExtensions::FireAndLog(FillAsync(std::move(cards), version, destroyed_.Token()), "Set", __FILE__, __LINE__);
}

void CardBox::Clear() {
    clicks_.Clear();
    // Deinitialize disposes each view's model.
    for (ingame::CardView* view : views_) {
        view->Deinitialize();
        if (addressable_) addressable_->Destroy(&view->GetGameObject());
    }
    views_.clear();
}

platform::async::Task<void> CardBox::FillAsync(std::vector<domain::Card*> cards, int32_t version, platform::async::CancellationToken token) {
    for (domain::Card* card : cards) {
        if (!card || !addressable_) continue;
        platform::engine::GameObject* made =
            co_await addressable_->InstantiateAsync(cardAddress_, parent_ ? parent_ : &GetGameObject(), false, token);
        // Checked before version_, as the box itself may be gone by now, while the token is the
        // coroutine's own parameter.
        if (token.IsCancellationRequested()) co_return;
        // A later Set raised version_ during the wait, so this object belongs to an outdated list.
        if (version_ != version) {
            if (made) addressable_->Destroy(made);
            co_return;
        }
        ingame::CardView* view = made ? made->GetComponent<ingame::CardView>() : nullptr;
        if (!view) {
            if (made) addressable_->Destroy(made);
            continue;
        }
        view->ResetContainerState();
        made->GetTransform().SetLocalScale({cardScale, cardScale, cardScale});
        view->Initialize(std::make_unique<ingame::CardViewModel>(*card, card->Enhance(), atlas_));
        // The handler keeps the raw card pointer, so the card must outlive this subscription.
        clicks_.Add(view->OnClick().Subscribe([this, card](const platform::reactive::Unit&) { OnCardClick.Raise(*card); }));
        views_.push_back(view);
    }
}

void CardBox::OnDestroy() {
    destroyed_.Cancel();
    clicks_.Dispose();
}

}  // namespace cb::lobby
