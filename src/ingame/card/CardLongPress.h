#pragma once
// A long press on a card face opens the card's description bubble below it (above when there
// is no room) and releasing closes it. Added by code to the card's object with a long-press
// detector; enabled only while active, with a bound model whose card has something to describe.

#include "platform/engine/Component.h"

namespace cb::ui {
class LongPressDetector;
}

namespace cb::ingame {

class CardView;
class CardViewModel;

class CardLongPress final : public platform::engine::CloneableComponent<CardLongPress> {
public:
    static constexpr float THRESHOLD = 0.6f;

    CardLongPress() = default;
    // A copy is bound again by its owner.
    CardLongPress(const CardLongPress& other) : CloneableComponent(other) {}

    // The view's part (added when it has none), bound; none without a view.
    static CardLongPress* Bind(CardView* view, CardViewModel* model, bool active);
    void Rebind(CardView* view, CardViewModel* model, bool active);
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    ui::LongPressDetector* Detector() const { return detector_; }

    void Show();
    void Hide();

protected:
    void OnDisable() override;

private:
    void Apply();
    // The stored model while the view still has it bound: a view that took another model has
    // disposed this one.
    CardViewModel* LiveModel() const;

    CardView* view_ = nullptr;
    CardViewModel* vm_ = nullptr;
    ui::LongPressDetector* detector_ = nullptr;
    bool active_ = false;
};

}  // namespace cb::ingame
