#include "ingame/rewards/TakeManaCase.h"

#include <string>

#include "ingame/rewards/UIManaUp.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cb::ingame {

platform::async::Task<void> TakeManaCase::Play(int32_t before, int32_t after) const {
    if (!instantiate_) co_return;
    // Copied: the case may go before its animation ends.
    const Release release = release_;
    const Setup setup = setup_;
    Result<platform::engine::GameObject*> made = instantiate_(ManaUpKey);
    if (!made.Ok() || !made.Value) {
        log::Error(std::string(LoadFailLog) + (made.Ok() ? std::string("no object") : made.Error));
        co_return;
    }
    platform::engine::GameObject& go = *made.Value;
    UIManaUp* found = go.GetComponent<UIManaUp>();
    if (!found) {
        log::Error(std::string(NoComponentLog));
        if (release) release(go);
        co_return;
    }
    const platform::engine::Ref<UIManaUp> animation(found);
    if (setup) setup(*found);
    co_await found->PlayAsync(before, after);
    // An animation destroyed with its scene ended the wait itself and has nothing left to let go.
    if (animation && !animation->Going() && release) release(animation->GetGameObject());
}

}  // namespace cb::ingame
