#pragma once
// A creature's card on the stage behind the creature view ports (domain/creature/CreatureView.h):
// its root and the "Visual" child that carries the look as transforms, the card's box as its
// collider, a white flash over the face as its blink, the dark plate under the card as its
// shadow, and an animator playing the creature motions document ("Common/Stage/CreatureMotions":
// Idle, Attack, EnemyAttack, Hit, Death, Spawn on the "Visual" child) as its animation
// controller. A one-shot play reports its end when its clip has ended in game time (seen after
// the animator's frame, never inside the call that started it); Release forgets every end not
// yet reported, so a card taken back by its pool never calls into the creature it showed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/creature/CreatureView.h"
#include "platform/base/IDisposable.h"

namespace cb::platform::anim {
class Animator;
}  // namespace cb::platform::anim
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
}  // namespace cb::platform::ui

namespace cb::ingame {

// The motions' state names in the creature motions document.
struct StageMotion {
    static constexpr std::string_view Idle = "Idle";
    static constexpr std::string_view Attack = "Attack";            // a lunge upwards (the hero's side)
    static constexpr std::string_view EnemyAttack = "EnemyAttack";  // a lunge downwards (the enemies)
    static constexpr std::string_view Hit = "Hit";
    static constexpr std::string_view Death = "Death";
    static constexpr std::string_view Spawn = "Spawn";
};

// A scene object's transform as a view transform.
class StageTransform final : public domain::IViewTransform {
public:
    explicit StageTransform(platform::engine::GameObject& object) : object_(&object) {}
    Vector3 LocalPosition() const override;
    void SetLocalPosition(const Vector3& position) override;
    Vector3 LocalScale() const override;
    void SetLocalScale(const Vector3& scale) override;
    Vector3 WorldPosition() const override;
    Vector3 LossyScale() const override;
    void SetParent(IViewTransform* parent) override;
    void SetActive(bool active) override;
    platform::engine::GameObject& Object() const { return *object_; }

private:
    platform::engine::GameObject* object_;
};

// The card's box, in reference pixels around its centre.
class StageCollider final : public domain::IBoxCollider2D {
public:
    explicit StageCollider(Vector2 size) : size_(size) {}
    Vector2 Size() const override { return size_; }
    void SetSize(const Vector2& size) override { size_ = size; }
    Vector2 Offset() const override { return offset_; }
    void SetOffset(const Vector2& offset) override { offset_ = offset; }

private:
    Vector2 size_;
    Vector2 offset_{};
};

// The face's colour is the base colour; a blink shows the flash (the face's colour brightened
// towards white) over the face and under the labels for BlinkSeconds of game time.
class StageBlink final : public domain::ISpriteBlink {
public:
    static constexpr float BlinkSeconds = 0.15f;
    static constexpr float FlashStrength = 0.55f;
    StageBlink(platform::ui::Image& face, platform::ui::Image& flash);
    void Blink() override;
    core::Color BaseColor() const override;
    void SetBaseColor(const core::Color& color) override;
    void Tick(float seconds);
    float FlashAlpha() const;

private:
    platform::ui::Image* face_;
    platform::ui::Image* flash_;
    float remaining_ = 0;
};

class StageShadow final : public domain::IShadowRenderer {
public:
    explicit StageShadow(platform::ui::Image& plate) : plate_(&plate) {}
    core::Color GetColor() const override;
    void SetColor(const core::Color& color) override;

private:
    platform::ui::Image* plate_;
};

// The animation controller over the card's animator.
class StageAniController final : public domain::IAnimatorAniController {
public:
    explicit StageAniController(platform::anim::Animator& animator) : animator_(&animator) {}

    // Sets the animator's trigger of that name (a name it does not have does nothing).
    void SetTrigger(std::string_view triggerName) override;
    void Play(std::string_view triggerName, bool isLoop, bool isDupli, int32_t layer) override;
    bool HasState(std::string_view stateName, int32_t layer) const override;
    void SetEndFunc(std::string_view triggerName, std::function<void()> callback) override;
    void AniSpeed(float speed) override;
    // Mirrors the face (the card's labels stay readable).
    void SetFlipX(bool flipX) override;
    // The card look has no skins; the names are kept for whoever asks.
    void ApplySkins(std::string_view baseSkinName, const std::vector<std::string>& partSkinNames) override;
    // An override is kept (and its handle disposed) until the next one or the release; the card
    // has no clips of a look to replace.
    void SetOverrideController(std::shared_ptr<void> overrideController, std::unique_ptr<IDisposable> handle) override;
    bool HasRenderer() const override { return true; }
    void SetSortingOrder(int32_t order) override { sortingOrder_ = order; }

    // Reports the ends of the one-shot plays whose clip has ended by the animator's last frame
    // (or that the animator left for another state), in the order they were played.
    void CheckEnds();
    // Forgets the end callbacks, the plays waiting for their end and the override.
    void Release();

    bool Waiting() const { return !waiting_.empty(); }
    bool FlipX() const { return flipX_; }
    int32_t SortingOrder() const { return sortingOrder_; }
    void SetFace(platform::engine::GameObject* face) { face_ = face; }

private:
    void InvokeEnd(std::string_view name);

    platform::anim::Animator* animator_;
    platform::engine::GameObject* face_ = nullptr;
    std::map<std::string, std::vector<std::function<void()>>, std::less<>> endFuncs_;
    std::map<int32_t, std::string> playing_;
    std::vector<std::pair<int32_t, std::string>> waiting_;
    std::vector<std::string> skins_;
    std::shared_ptr<void> override_;
    std::unique_ptr<IDisposable> overrideHandle_;
    bool flipX_ = false;
    int32_t sortingOrder_ = 0;
};

// One card's whole stage view: made on a card root with its "Visual" child (the face image and
// the labels), its "Shadow" plate and the flash over the face.
class StageCreatureView {
public:
    StageCreatureView(platform::engine::GameObject& root, platform::engine::GameObject& visual, platform::ui::Image& face,
                      platform::ui::Image& flash, platform::ui::Image& shadow, platform::anim::Animator& animator, Vector2 size);
    StageCreatureView(const StageCreatureView&) = delete;
    StageCreatureView& operator=(const StageCreatureView&) = delete;

    domain::CreatureView View();
    // One frame after the animator's: the blink's time, the visual's pose put on whole pixels,
    // the ends reached.
    void Tick(float seconds);

    StageTransform& Root() { return root_; }
    StageTransform& Visual() { return visual_; }
    StageAniController& Controller() { return controller_; }
    StageBlink& Blink() { return blink_; }
    StageShadow& Shadow() { return shadow_; }
    platform::anim::Animator& Animator() const { return *animator_; }

private:
    StageTransform root_;
    StageTransform visual_;
    StageCollider collider_;
    StageAniController controller_;
    StageBlink blink_;
    StageShadow shadow_;
    platform::anim::Animator* animator_;
};

}  // namespace cb::ingame
