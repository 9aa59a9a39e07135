#pragma once
// Read-only card faces over a list of cards, for the screens beside the hand that show cards
// without playing them (the pile viewer, the chosen cards of a hand selection): the faces are
// made once and kept, bound to the cards given, laid out by the caller.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Vector.h"

namespace cb::domain {
class Card;
class IBattleContext;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::ingame {

class CardView;

class CardFaces {
public:
    using Factory = std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;
    CardFaces(Factory make, managers::IAtlasService* atlas, Vector2 cardSize) : make_(std::move(make)), atlas_(atlas), size_(cardSize) {}

    // Binds face i to cards[i] (made under parent when missing); faces beyond the list hide.
    void Show(platform::engine::GameObject& parent, const std::vector<domain::Card*>& cards, domain::IBattleContext* battle);
    // Face i's object (its rectangle is sized to the card), or null.
    platform::engine::GameObject* Face(size_t i) const { return i < faces_.size() ? faces_[i].root : nullptr; }
    domain::Card* CardOf(size_t i) const { return i < faces_.size() ? faces_[i].card : nullptr; }
    size_t Shown() const { return shown_; }
    void Hide();

private:
    struct Slot {
        platform::engine::GameObject* root = nullptr;
        CardView* view = nullptr;
        domain::Card* card = nullptr;
    };
    Factory make_;
    managers::IAtlasService* atlas_;
    Vector2 size_;
    std::vector<Slot> faces_;
    size_t shown_ = 0;
};

}  // namespace cb::ingame
