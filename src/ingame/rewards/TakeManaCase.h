#pragma once
// Plays the mana-up animation for a gain the run has already made: an instance of the asset
// "Common/UIManaUp" counts from the starting mana before the gain to the one after it, and the
// wait ends at the animation's end, after which the instance goes. Every failure (the asset
// cannot be made, or it has no mana-up component) is logged and the animation skipped: the wait
// always ends, and the gain is not lost.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/base/Result.h"

namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::ingame {

class UIManaUp;

class TakeManaCase final {
public:
    static constexpr std::string_view ManaUpKey = "Common/UIManaUp";
    static constexpr std::string_view LoadFailLog = "[TakeManaCase] Common/UIManaUp 로드 실패 — 연출 생략: ";
    static constexpr std::string_view NoComponentLog =
        "[TakeManaCase] the loaded mana-up object has no UIManaUp component: the effect is skipped";

    // Makes an instance of the asset at an address (or says why it cannot), and lets one go.
    using Instantiate = std::function<Result<platform::engine::GameObject*>(std::string_view address)>;
    using Release = std::function<void(platform::engine::GameObject&)>;
    // Called on every animation before it plays (its sound, for one).
    using Setup = std::function<void(UIManaUp&)>;

    TakeManaCase(Instantiate instantiate, Release release, Setup setup = {})
        : instantiate_(std::move(instantiate)), release_(std::move(release)), setup_(std::move(setup)) {}

    platform::async::Task<void> Play(int32_t before, int32_t after) const;

private:
    Instantiate instantiate_;
    Release release_;
    Setup setup_;
};

}  // namespace cb::ingame
