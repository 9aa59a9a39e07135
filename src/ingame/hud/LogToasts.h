#pragma once
// The battle log's toasts over the hand area: a short line for each new entry worth a toast
// (a card used, an action skipped, a buff ended, a relic triggered at any time; a buff, shield or
// heal only outside an action's line, which already tells it), composed without links. A toast
// fades in, holds and rises out while fading; newer toasts push the older ones up, and at most
// five stand at once (the oldest leaves early). The spawner times everything with its own tweens
// on the frames' scaled time, so the virtual clock drives it in tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class BattleLogEntry;
class IBattleLogService;
}  // namespace cb::domain
namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class LogSpawnCell final : public platform::engine::Component {
public:
    static constexpr float FadeInDuration = 0.15f;
    static constexpr float HoldDuration = 1.5f;
    static constexpr float ExitDuration = 0.4f;
    static constexpr float ExitRise = 40.0f;
    static constexpr float PushDuration = 0.2f;
    static constexpr float Width = 860.0f;
    static constexpr float Height = 64.0f;

    void Play(std::string text, std::function<void(LogSpawnCell&)> finished, platform::anim::TweenManager& tweens);
    void PushUp(float offset);
    void ForceExit();
    float RectHeight() const;
    bool IsExiting() const { return _exiting; }
    float BaseY() const { return _baseY; }
    const platform::ui::Label* Text() const { return _label; }
    float Opacity() const;

    void OnDisable() override;

    // Its label, background and canvas group, made once.
    void EnsureBuilt();

private:
    void BeginExit();

    platform::ui::Label* _label = nullptr;
    platform::ui::CanvasGroup* _canvasGroup = nullptr;
    platform::anim::Tween _life;
    platform::anim::Tween _move;
    std::function<void(LogSpawnCell&)> _onFinished;
    platform::anim::TweenManager* tweens_ = nullptr;
    float _baseY = 0.0f;
    bool _exiting = false;
};

class LogToastSpawner final : public platform::engine::Component {
public:
    static constexpr int MaxActive = 5;
    static constexpr float StackGap = 8.0f;
    static constexpr std::string_view MissingLogError = "[LogToastSpawner] 전투 기록 서비스 없음 — InGame 씬 밖에서 붙었는지 확인";

    LogToastSpawner();
    ~LogToastSpawner() override;

    static bool ShouldToast(const domain::BattleLogEntry& entry);

    // Follows the log's new entries (none: the error line, and nothing is followed).
    void Bind(domain::IBattleLogService* log);
    void Spawn(const domain::BattleLogEntry& entry);
    // Every toast goes at once.
    void Clear();
    // The toasts standing, oldest first.
    std::vector<LogSpawnCell*> Active() const;

    void Update() override;
    void OnDestroy() override;

private:
    domain::IBattleLogService* _log = nullptr;
    Subscription added_;
    std::vector<platform::engine::Ref<LogSpawnCell>> _active;
    std::unique_ptr<platform::anim::TweenManager> tweens_;
    std::string composed_;
};

}  // namespace cb::ingame
