/*
 * Shows a mana count that changes while an animation runs, and lets a caller await its end. Update
 * drives the clock and fires the apply event, then the end event; PlayAsync supplies the counts
 * and hands out a task that Complete finishes. At most one wait is open at a time.
 */
#include "ingame/rewards/UIManaUp.h"

#include <string>

#include "ingame/card/FindNamed.h"
#include "platform/async/CompletionSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"

namespace cb::ingame {

struct UIManaUp::Wait {
    platform::async::CompletionSource<void> done;
};

UIManaUp::UIManaUp() = default;
UIManaUp::~UIManaUp() { Complete(); }

void UIManaUp::Awake() { FindParts(); }

void UIManaUp::FindParts() {
    // A document's children may come after its root's components: looked up until found.
    if (!_countText) _countText = FindNamedComponent<platform::ui::Label>(GetGameObject(), CountName);
}

platform::async::Task<void> UIManaUp::PlayAsync(int32_t before, int32_t after) {
    _after = after;
    // Ends a wait left open by an earlier call, so replacing the completion strands no caller.
    Complete();
    _completion = std::make_shared<Wait>();
    if (sound_) sound_(Sfx);
    SetCount(before);
    // An animation already past its end has no end event left to wait for.
    if (ended_) {
        Complete();
        return platform::async::Task<void>::CompletedTask();
    }
    return _completion->done.Task();
}

void UIManaUp::SetCount(int32_t value) {
    FindParts();
    if (_countText) _countText->SetText(std::to_string(value));
}

void UIManaUp::OnManaApplyFrame() { SetCount(_after); }

void UIManaUp::OnManaUpEnd() { Complete(); }

void UIManaUp::Complete() {
    if (!_completion) return;
    // The wait is detached before it is finished, so code resumed by the result finds none open
    // and can start a new one.
    const std::shared_ptr<Wait> open = std::move(_completion);
    _completion.reset();
    (void)open->done.TrySetResult();
}

bool UIManaUp::Waiting() const { return _completion != nullptr; }

void UIManaUp::Update() {
    if (ended_) return;
    elapsed_ += GetWorld().Time().UnscaledDeltaTime;
    // One long frame can cross both marks: 0.4 s plus 1.0 s gives 1.4 s, and the after count is
    // still set before the wait ends.
    if (!applied_ && elapsed_ >= ApplySeconds) {
        applied_ = true;
        OnManaApplyFrame();
    }
    if (elapsed_ >= EndSeconds) {
        ended_ = true;
        OnManaUpEnd();
    }
}

void UIManaUp::OnDestroy() {
    going_ = true;
    Complete();
}

}  // namespace cb::ingame
