#pragma once
// A complete creature view without a window: plain-data transforms and collider, a blink and a
// shadow that keep their colours, and an animation controller that records what it was asked
// and reports the end of every non-looping play at once in game time: in the next frame of the
// task scheduler when one runs (so, as with real clips, the end never comes inside the call
// that started the play), or inside Play when none does. Headless runs and tests build
// creatures on it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/creature/CreatureView.h"
#include "platform/base/SpareBlocks.h"

namespace cb::domain {

class HeadlessTransform final : public IViewTransform {
public:
    Vector3 LocalPosition() const override { return localPosition; }
    void SetLocalPosition(const Vector3& position) override { localPosition = position; }
    Vector3 LocalScale() const override { return localScale; }
    void SetLocalScale(const Vector3& scale) override { localScale = scale; }
    // A root transform: the world values are its own.
    Vector3 WorldPosition() const override { return worldPosition; }
    Vector3 LossyScale() const override { return lossyScale; }
    void SetParent(IViewTransform* value) override { parent = value; }
    void SetActive(bool value) override { active = value; }

    IViewTransform* parent = nullptr;
    bool active = true;
    Vector3 localPosition{};
    Vector3 localScale{1, 1, 1};
    Vector3 worldPosition{};
    Vector3 lossyScale{1, 1, 1};
};

class HeadlessCollider final : public IBoxCollider2D {
public:
    Vector2 Size() const override { return size; }
    void SetSize(const Vector2& value) override { size = value; }
    Vector2 Offset() const override { return offset; }
    void SetOffset(const Vector2& value) override { offset = value; }

    Vector2 size{1, 1};
    Vector2 offset{};
};

class HeadlessBlink final : public ISpriteBlink {
public:
    void Blink() override { ++blinks; }
    core::Color BaseColor() const override { return baseColor; }
    void SetBaseColor(const core::Color& color) override { baseColor = color; }

    int32_t blinks = 0;
    core::Color baseColor{1, 1, 1, 1};
};

class HeadlessShadow final : public IShadowRenderer {
public:
    core::Color GetColor() const override { return color; }
    void SetColor(const core::Color& value) override { color = value; }

    core::Color color{0, 0, 0, 0.5f};
};

class HeadlessAniController final : public IAnimatorAniController {
public:
    // The states the animator has (on every layer); empty means it has every state asked for.
    std::set<std::string, std::less<>> states;
    // Every trigger set and every play, in order ("trigger:Hit", "play:Attack"), while
    // recordCalls; a simulation's views keep none (nothing reads them there, and a battle sets
    // dozens). The plays and their ends are the same either way.
    std::vector<std::string> calls;
    bool recordCalls = true;
    float speed = 1.0f;
    bool flipX = false;
    int32_t sortingOrder = 0;
    // When set, ends are kept until EndPlaying() instead of being reported at once.
    bool holdEnds = false;

    HeadlessAniController() = default;
    HeadlessAniController(const HeadlessAniController&) = delete;
    HeadlessAniController& operator=(const HeadlessAniController&) = delete;

    void SetTrigger(std::string_view triggerName) override { Record("trigger:", triggerName); }
    void Play(std::string_view name, bool isLoop, bool isDupli, int32_t layer) override;
    bool HasState(std::string_view stateName, int32_t) const override {
        return !stateName.empty() && (states.empty() || states.find(stateName) != states.end());
    }
    void SetEndFunc(std::string_view name, std::function<void()> callback) override {
        endFuncs_[std::string(name)].push_back(std::move(callback));
    }
    void AniSpeed(float value) override { speed = value; }
    void SetFlipX(bool value) override { flipX = value; }
    void ApplySkins(std::string_view, const std::vector<std::string>&) override {}
    void SetOverrideController(std::shared_ptr<void> controller, std::unique_ptr<IDisposable> handle) override {
        overrideController_ = std::move(controller);
        overrideHandle_ = std::move(handle);
    }
    bool HasRenderer() const override { return true; }
    void SetSortingOrder(int32_t order) override { sortingOrder = order; }

    // Reports the end of the held plays (holdEnds), in play order.
    void EndPlaying();
    bool HasOverride() const { return overrideController_ != nullptr; }

private:
    // Appends "<kind><name>" to calls, written in place.
    void Record(std::string_view kind, std::string_view name);
    void InvokeEnd(const std::string& name);
    void ReportEnd(const std::string& name);

    std::map<std::string, std::vector<std::function<void()>>, std::less<>> endFuncs_;
    std::map<int32_t, std::string> playing_;
    std::vector<std::string> held_;
    std::shared_ptr<void> overrideController_;
    std::unique_ptr<IDisposable> overrideHandle_;
    // Watched by the deferred ends, so one never reaches a freed controller. Every battle makes
    // its hero's view anew: the block is reused per thread.
    std::shared_ptr<int> life_ = std::allocate_shared<int>(::cb::detail::SpareAllocator<int>(), 0);
};

// One creature's whole headless view; View() gives the ports to hand to Creature::SetView.
class HeadlessCreatureView {
public:
    HeadlessTransform root;
    HeadlessTransform visual;
    HeadlessCollider collider;
    HeadlessAniController controller;
    HeadlessBlink blink;
    HeadlessShadow shadow;

    CreatureView View() {
        CreatureView view;
        view.Root = &root;
        view.Visual = &visual;
        view.Collider = &collider;
        view.Controller = &controller;
        view.Blink = &blink;
        view.Shadow = &shadow;
        view.HasShadowAnimator = true;
        return view;
    }
};

}  // namespace cb::domain
