/*
 * Shows chosen battle log entries as short toasts that stack upwards from the bottom of the
 * spawner's area. Bind subscribes to the log, ShouldToast filters, and Spawn composes the text,
 * pushes older cells up, sends the oldest out when the stack is full and starts the new cell. Each
 * cell runs its own fade, hold and exit on the spawner's tween manager, which moves only when the
 * spawner's Update runs. When the exit ends, the cell calls back and the spawner forgets and
 * destroys it.
 */
#include "ingame/hud/LogToasts.h"

#include <algorithm>

#include "domain/creature/IBattleLogService.h"
#include "ingame/hud/BattleLogMarkup.h"
#include "platform/anim/Ease.h"
#include "platform/anim/TweenProps.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

using platform::ui::RectTransform;

// ---- LogSpawnCell

void LogSpawnCell::EnsureBuilt() {
    // The label is made last, so its presence means the whole cell is built; both Spawn and Play
    // may call this.
    if (_label) return;
    platform::engine::GameObject& go = GetGameObject();
    RectTransform& rect = RectTransform::Of(go);
    // Anchor and pivot at the bottom centre make y = 0 the parent's lower edge, and a larger y
    // lifts the cell.
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({Width, Height});
    _canvasGroup = &go.AddComponent<platform::ui::CanvasGroup>();
    auto& back = go.AddComponent<platform::ui::Image>();
    back.SetColor(platform::ui::Color::FromRgba(0x0E1220D0u));
    back.SetRaycastTarget(false);
    platform::engine::GameObject& textGo = GetWorld().CreateGameObject("Text", &go);
    RectTransform& textRect = RectTransform::Of(textGo);
    textRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    textRect.SetPivot({0.5f, 0.5f});
    // With stretched anchors the size is relative to the parent: -32 leaves 16 units free on each
    // side, so the text is 828 wide in an 860 cell.
    textRect.SetSizeDelta({-32.0f, 0.0f});
    _label = &textGo.AddComponent<platform::ui::Label>();
    _label->SetFontSize(34.0f);
    _label->SetWrapping(false);
    _label->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    _label->SetSpriteSet(std::string(BattleLogMarkup::SpriteSet));
}

void LogSpawnCell::Play(std::string text, std::function<void(LogSpawnCell&)> finished, platform::anim::TweenManager& tweens) {
    EnsureBuilt();
    // Tweens of an earlier run must stop first, or its exit could fade the cell out under the new
    // text.
    _life.Kill();
    _move.Kill();
    tweens_ = &tweens;
    _onFinished = std::move(finished);
    _exiting = false;
    _baseY = 0.0f;
    RectTransform::Of(GetGameObject()).SetAnchoredPosition({0.0f, 0.0f});
    _canvasGroup->SetAlpha(0.0f);
    _label->SetText(std::move(text));
    platform::anim::Sequence life = tweens.CreateSequence();
    life.Append(platform::anim::DOFade(*_canvasGroup, 1.0f, FadeInDuration, &tweens));
    life.AppendInterval(HoldDuration);
    // Reached after 0.15 + 1.5 = 1.65 seconds unless ForceExit kills the sequence first; the exit
    // adds another 0.4.
    life.AppendCallback([this] { BeginExit(); });
    life.SetLink(GetGameObject());
    _life = life;
}

void LogSpawnCell::PushUp(float offset) {
    if (_exiting || !tweens_) return;
    // The target is summed in _baseY, not read from the moving rect, so pushes in quick succession
    // lose nothing: two of 72 aim at 144 even if the first has barely begun.
    _baseY += offset;
    _move.Kill();
    _move = platform::anim::DOAnchorPos(RectTransform::Of(GetGameObject()), {0.0f, _baseY}, PushDuration, tweens_);
    _move.SetEase(platform::anim::Ease::OutQuad).SetLink(GetGameObject());
}

void LogSpawnCell::ForceExit() {
    if (_exiting) return;
    // Stops the fade-in or hold, so its callback cannot begin a second exit.
    _life.Kill();
    BeginExit();
}

void LogSpawnCell::BeginExit() {
    if (!tweens_) return;
    _exiting = true;
    // A push still running would fight the rise over the same position.
    _move.Kill();
    platform::anim::Sequence exit = tweens_->CreateSequence();
    // Rises from the push target, not from where the cell happens to be: a cell pushed to 144 ends
    // at 184.
    platform::anim::Tween rise = platform::anim::DOAnchorPos(RectTransform::Of(GetGameObject()), {0.0f, _baseY + ExitRise}, ExitDuration, tweens_);
    rise.SetEase(platform::anim::Ease::OutQuad);
    exit.Append(rise);
    exit.Join(platform::anim::DOFade(*_canvasGroup, 0.0f, ExitDuration, tweens_));
    exit.OnComplete([this] {
        // The callback is moved to a local before it runs, so it fires once and stays valid even
        // if it replaces or ends what the cell holds.
        auto finished = std::move(_onFinished);
        _onFinished = nullptr;
        if (finished) finished(*this);
    });
    exit.SetLink(GetGameObject());
    // The exit takes over the _life handle, so OnDisable can stop it like the first phase.
    _life = exit;
}

float LogSpawnCell::RectHeight() const { return RectTransform::Of(GetGameObject()).GetRect().height; }

float LogSpawnCell::Opacity() const { return _canvasGroup ? _canvasGroup->Alpha() : 0.0f; }

void LogSpawnCell::OnDisable() {
    _life.Kill();
    _move.Kill();
}

// ---- LogToastSpawner

LogToastSpawner::LogToastSpawner() : tweens_(std::make_unique<platform::anim::TweenManager>()) {}

LogToastSpawner::~LogToastSpawner() = default;

bool LogToastSpawner::ShouldToast(const domain::BattleLogEntry& entry) {
    using domain::BattleLogCategory;
    switch (entry.Category) {
        case BattleLogCategory::CardUsed:
        case BattleLogCategory::ActionSkipped:
        case BattleLogCategory::BuffEnded:
        case BattleLogCategory::RelicTriggered: return true;
        case BattleLogCategory::BuffApplied:
        case BattleLogCategory::ShieldGained:
        // These are told by the action's own line while it is open: a heal inside a card's line
        // gives no toast, one outside it does.
        case BattleLogCategory::Heal: return !entry.WasActionLineOpen;
        default: return false;
    }
}

void LogToastSpawner::Bind(domain::IBattleLogService* log) {
    // Drops the former log's subscription first, so rebinding never yields two toasts for one
    // entry, and a null log leaves nothing followed.
    added_ = {};
    _log = log;
    if (!log) {
        log::Error(std::string(MissingLogError));
        return;
    }
    added_ = log->OnEntryAdded.Subscribe([this](const domain::BattleLogEntry& entry) {
        if (ShouldToast(entry)) Spawn(entry);
    });
}

void LogToastSpawner::Spawn(const domain::BattleLogEntry& entry) {
    BattleLogMarkup::ComposeInto(composed_, &entry, false);
    platform::engine::GameObject& go = GetWorld().CreateGameObject("LogSpawnCell", &GetGameObject());
    LogSpawnCell& cell = go.AddComponent<LogSpawnCell>();
    cell.EnsureBuilt();
    const float height = cell.RectHeight();
    // The loops below use each reference unchecked, so cells already gone must leave the list
    // first.
    std::erase_if(_active, [](const platform::engine::Ref<LogSpawnCell>& held) { return !held; });
    // Each older toast climbs by one cell and the gap, 64 + 8 = 72; cells already leaving ignore
    // the push.
    for (const auto& held : _active) held->PushUp(height + StackGap);
    // At most MaxActive toasts stand: the oldest standing one goes out for the new one. Toasts
    // already leaving do not count, or a burst of lines in one frame (a whole enemy turn) would
    // leave every toast standing, since the oldest is already leaving after the first.
    int standing = 0;
    for (const auto& held : _active) standing += held->IsExiting() ? 0 : 1;
    // With five standing, the oldest is sent out, the count drops to 4 and the loop ends, leaving
    // room for the new one. ForceExit only starts the exit, so _active does not change while it is
    // walked.
    for (const auto& held : _active) {
        if (standing < MaxActive) break;
        if (!held->IsExiting()) {
            held->ForceExit();
            --standing;
        }
    }
    // Added after the push and the count, so the new toast is neither lifted nor counted against
    // itself.
    _active.emplace_back(&cell);
    // Passing composed_ by value copies it, so its storage stays for the next entry.
    cell.Play(composed_, [this](LogSpawnCell& done) {
        std::erase_if(_active, [&done](const platform::engine::Ref<LogSpawnCell>& held) { return !held || held.Get() == &done; });
        GetWorld().Destroy(done.GetGameObject());
    }, *tweens_);
}

void LogToastSpawner::Clear() {
    for (const auto& held : _active)
        if (LogSpawnCell* cell = held.Get()) GetWorld().Destroy(cell->GetGameObject());
    _active.clear();
}

std::vector<LogSpawnCell*> LogToastSpawner::Active() const {
    std::vector<LogSpawnCell*> cells;
    // A destroyed cell can still be reachable until the world frees it, so those waiting for
    // destruction are left out.
    for (const auto& held : _active)
        if (LogSpawnCell* cell = held.Get(); cell && !cell->GetGameObject().IsDestroyPending()) cells.push_back(cell);
    return cells;
}

void LogToastSpawner::Update() {
    const auto& time = GetWorld().Time();
    // Cells finish inside this call, so _active may shrink here.
    tweens_->Update(time.DeltaTime, time.UnscaledDeltaTime);
}

void LogToastSpawner::OnDestroy() {
    // Ends the subscription, whose handler holds this spawner's address.
    added_ = {};
    _log = nullptr;
}

}  // namespace cb::ingame
