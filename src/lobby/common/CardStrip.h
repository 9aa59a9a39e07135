#pragma once
// A horizontally scrolling strip of card faces built from card codes, sorted by card category
// (Normal, Rare, Hero, Special, then Curse and every other category, the input order kept
// among equals), locked entries dimmed and marked. A tap opens the card viewer on that card
// with the entry's lock message; a tap that ends a drag of the strip opens nothing. A newer Set
// supersedes a running build, which destroys the face it was waiting for and stops.
//
// The content lays its faces out in a row counting each face's scale (its horizontal layout's
// padding and spacing count; a layout that ignores scales is reported); the strip sets the
// content's width itself: the viewport's width at least.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/reactive/CompositeDisposable.h"
#include "platform/ui/EventSystem.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {
class Card;
}
namespace cb::ingame {
class CardView;
}
namespace cb::managers {
class IAddressableService;
class IAtlasService;
class ISoundService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
}
namespace cb::platform::ui {
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace cb::platform::ui
namespace cb::ui {
class UIStateBinder;
}

namespace cb::lobby {

struct CardStripEntry {
    std::string CardCode;
    bool Unlocked = true;
    std::optional<std::string> LockMessage;

    // An unlocked entry without message.
    static CardStripEntry Open(std::string code) { return CardStripEntry{std::move(code), true, std::nullopt}; }
};

// On the card face's template: the lock look ("Lock"/"Unlock").
class CardStripCell : public platform::engine::Component {
public:
    static constexpr const char* STATE_LOCK = "Lock";
    static constexpr const char* STATE_UNLOCK = "Unlock";
    void SetLockBinder(ui::UIStateBinder* binder) { lockBinder_ = binder; }
    // Without a binder: an error naming the unwired binder, nothing shown.
    void SetLocked(bool locked);

private:
    ui::UIStateBinder* lockBinder_ = nullptr;
};

class CardStrip : public platform::engine::Component, public platform::ui::IBeginDragHandler, public platform::ui::IEndDragHandler {
public:
    static constexpr const char* CARD_VIEW_POPUP_KEY = "UICardView";
    // Opens the card viewer on a card at an enhance level with a message ("" hides its block).
    using CardViewer = std::function<void(domain::Card& card, int32_t enhance, const std::string& message)>;

    float cardScale = 0.64f;

    void SetParts(platform::ui::RectTransform* viewport, platform::ui::RectTransform* content, platform::engine::GameObject* emptyNotice) {
        viewport_ = viewport;
        content_ = content;
        emptyNotice_ = emptyNotice;
    }
    void SetCardAddress(std::string address) { cardAddress_ = std::move(address); }
    // The scroll view; the one on the strip's object when unset.
    void SetScroll(platform::ui::ScrollRect* scroll) { scroll_ = scroll; }
    void Construct(managers::IAddressableService* addressable, managers::ISoundService* sound, managers::IAtlasService* atlas, CardViewer viewer) {
        addressable_ = addressable;
        sound_ = sound;
        atlas_ = atlas;
        viewer_ = std::move(viewer);
    }

    // Starts the build for a new version without waiting; a failure is logged.
    void Set(std::vector<CardStripEntry> entries);
    const std::vector<ingame::CardView*>& Views() const { return views_; }
    // What a tap on the face at the index does.
    void Tap(size_t index);

    void OnBeginDrag(platform::ui::PointerEventData&) override { dragging_ = true; }
    void OnEndDrag(platform::ui::PointerEventData&) override { dragging_ = false; }

    // Normal 0, Rare 1, Hero 2, Special 3, every other category 4.
    static int CategoryRank(tables::CardCategory category);
    // n faces of a width at a scale with padding and spacing, never below the viewport's width;
    // 0 faces or faces without width need nothing.
    static float ContentWidth(float viewportWidth, float faceWidth, float scale, int n, float paddingLeft, float paddingRight, float spacing);

protected:
    void OnDestroy() override;

private:
    struct Shown {
        ingame::CardView* View = nullptr;
        std::unique_ptr<domain::Card> Card;
        bool Unlocked = true;
        std::string Message;
    };
    platform::async::Task<void> BuildAsync(std::vector<CardStripEntry> entries, int32_t version, platform::async::CancellationToken token);
    void DestroyViews();
    void ApplyContentWidth();

    platform::ui::RectTransform* viewport_ = nullptr;
    platform::ui::RectTransform* content_ = nullptr;
    platform::engine::GameObject* emptyNotice_ = nullptr;
    std::string cardAddress_;
    platform::ui::ScrollRect* scroll_ = nullptr;
    platform::ui::HorizontalLayoutGroup* layout_ = nullptr;
    bool layoutChecked_ = false;
    managers::IAddressableService* addressable_ = nullptr;
    managers::ISoundService* sound_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    CardViewer viewer_;
    std::vector<ingame::CardView*> views_;
    std::vector<Shown> shown_;
    platform::reactive::CompositeDisposable clicks_;
    bool dragging_ = false;
    int32_t setVersion_ = 0;
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::lobby
