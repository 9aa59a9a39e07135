#pragma once
// A plain row or grid of card faces for a list of cards, with a card-tap event (the popup that
// announces a newly obtained character). The caller owns the cards and keeps them while the box
// shows them. A newer Set supersedes a running fill.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/engine/Component.h"
#include "platform/reactive/CompositeDisposable.h"

namespace cb::domain {
class Card;
}
namespace cb::ingame {
class CardView;
}
namespace cb::managers {
class IAddressableService;
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
}

namespace cb::lobby {

class CardBox : public platform::engine::Component {
public:
    float cardScale = 0.6f;

    // Where the faces are placed (the box's own object when unset) and the face template.
    void SetParent(platform::engine::GameObject* parent) { parent_ = parent; }
    void SetCardAddress(std::string address) { cardAddress_ = std::move(address); }
    void Construct(managers::IAddressableService* addressable, managers::IAtlasService* atlas) {
        addressable_ = addressable;
        atlas_ = atlas;
    }

    // Starts the fill without waiting; a failure is logged.
    void Set(std::vector<domain::Card*> cards);
    const std::vector<ingame::CardView*>& Views() const { return views_; }

    cb::Event<domain::Card&> OnCardClick;

protected:
    void OnDestroy() override;

private:
    platform::async::Task<void> FillAsync(std::vector<domain::Card*> cards, int32_t version, platform::async::CancellationToken token);
    void Clear();

    platform::engine::GameObject* parent_ = nullptr;
    std::string cardAddress_;
    managers::IAddressableService* addressable_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    std::vector<ingame::CardView*> views_;
    platform::reactive::CompositeDisposable clicks_;
    int32_t version_ = 0;
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::lobby
