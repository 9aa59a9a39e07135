#pragma once
// A creature's buff bar: a row of icons, one per shown buff, each with the buff's stack count.
// The bar is the screen side of the domain's IBuffBar: bound to a creature, it follows only that
// creature's buff events (taken, stack changed, crashed, ended) and releases itself once, at the
// creature's death or destruction.
//
// Matching: a stack-type buff shares one icon with every buff of its code on the bar (the first
// icon of that code); an independent or charge buff has an icon of its own instance. A buff is
// shown when its stack is above 0 or it is a charge buff. Its art is the "Buff" atlas sprite of
// its icon key, drawn as the key's placeholder while the atlas has no picture for it.
//
// The bar lays its icons out itself, left to right in the order they were made, and places
// itself where the HUD tells it (SetAnchor); a frame in which nothing changed touches nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/creature/IOverheadBars.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class Buff;
class Creature;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class BuffBarIcon final : public platform::engine::Component {
public:
    // The count an icon shows for the stack: none below 1 or for an independent buff, otherwise
    // the stack in short units (999, then 1.00K).
    static std::string CountText(bool independent, int32_t stack);

    // Builds the icon's image and count label under its object (once), shows the buff's art with
    // its longer side maxIconSize, and its current stack.
    void Initialize(domain::Buff& buff, int32_t maxIconSize);
    void SetStack(int32_t stack);

    // The buff the icon was made for. Compared by identity only: the icon never reads it after
    // Initialize, so a buff gone without its end event leaves nothing dangling to read.
    domain::Buff* Buff() const { return buff_; }
    const std::string& CodeName() const { return code_; }
    bool SharedByCode() const { return sharedByCode_; }
    // What the icon shows: the sprite address and the count text.
    const platform::ui::Image* IconImage() const { return image_; }
    const platform::ui::Label* CountLabel() const { return count_; }

private:
    domain::Buff* buff_ = nullptr;
    std::string code_;
    bool sharedByCode_ = false;
    bool independent_ = false;
    platform::ui::Image* image_ = nullptr;
    platform::ui::Label* count_ = nullptr;
    int32_t maxIconSize_ = 100;
};

class BuffBar final : public platform::engine::Component, public domain::IBuffBar {
public:
    static constexpr int32_t DefaultMaxIconSize = 65;
    // The gap between two icons, in UI units.
    static constexpr float IconSpacing = 6.0f;

    // ---- IBuffBar
    void Initialize(domain::Creature& creature) override;
    bool IsAlive() const override { return !destroyed_; }
    void SetVisible(bool visible) override;

    // Releases the bar once: unbinds it from its creature, tells the creature to drop it, and
    // destroys its icons and its object.
    void OnCreatureDeath(domain::Creature* creature);

    domain::Creature* BoundCreature() const { return creature_.Get(); }
    const std::vector<BuffBarIcon*>& Icons() const { return icons_; }
    // The icon that shows the buff under the matching rule above, or none.
    BuffBarIcon* IconOf(const domain::Buff& buff) const;
    int32_t MaxIconSize() const { return maxIconSize_; }
    void SetMaxIconSize(int32_t size) { maxIconSize_ = size; }
    // Where the bar stands on its canvas (its centre); set only when it moved.
    void SetAnchor(float x, float y);
    // Whether the HUD has a place for the bar now (its creature's card stands). The bar shows
    // while it has a place and its creature has not hidden its overhead interface (SetVisible).
    void SetPlaced(bool placed);

    // Destroyed or freed (a world freed without callbacks) while still bound, the bar lets its
    // creature drop it, so the creature never keeps a freed bar.
    void OnDestroy() override;
    ~BuffBar() override;

private:
    void Detach();
    void OnPush(domain::Buff& buff);
    void OnEnd(domain::Buff& buff);
    void OnStack(domain::Buff& buff, int32_t stack);
    void OnCrash(domain::Buff& buff);
    void Unbind();
    void LayOut();
    void ApplyShown();

    // Weak: a creature freed without its destroy event leaves the bar nothing to call.
    platform::engine::Ref<domain::Creature> creature_;
    std::vector<BuffBarIcon*> icons_;
    std::vector<Subscription> subscriptions_;
    int32_t maxIconSize_ = DefaultMaxIconSize;
    bool cleanedUp_ = false;
    bool destroyed_ = false;
    bool visible_ = true;
    bool placed_ = true;
};

}  // namespace cb::ingame
