#pragma once
// The card bubble: a small card face (the first CardView below the bubble's body) showing a
// preview of a card. The bubble shows its own copy of the card, so a template shared by the
// tables is never subscribed to or changed by the preview.

#include <cstdint>
#include <memory>

#include "ui/speach/SpeachViewBase.h"

namespace cb::domain {
class Card;
}

namespace cb::managers {
class IAtlasService;
}

namespace cb::ingame {

class CardView;

class CardSpeachView final : public ui::SpeachViewBase {
public:
    CardSpeachView();
    ~CardSpeachView() override;

    void Initialize() override;
    // Shown, its face bound to a preview of the card at that level; missing parts or arguments
    // are logged and leave the bubble as it was.
    void SetContent(const domain::Card* card, int32_t enhance, managers::IAtlasService* atlas);
    // Releases the face first.
    void Hide() override;

    CardView* Face() const { return cardView_; }

protected:
    const char* TypeName() const override { return "CardSpeachView"; }
    void OnDestroy() override;

private:
    void Release();

    CardView* cardView_ = nullptr;
    std::unique_ptr<domain::Card> shown_;
};

}  // namespace cb::ingame
