#pragma once
// The signed-in user's id for any code that wants it (0 when nobody is signed in), and an event
// when it changes. The login flow sets it after every successful login. Main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Event.h"

namespace cb::core {

using UserIdEventHandler = std::function<void(int64_t)>;

class VantorelAuth {
public:
    static int64_t UID();
    // The property's write: stores without raising OnUID.
    static void UID(int64_t uid);
    static Event<int64_t>& OnUID();
    // Stores a different id and raises OnUID with it (the handlers subscribed when the call
    // began); the same id does nothing.
    static void SetUID(int64_t uid);
    [[deprecated("Token은 더 이상 사용할 수 없습니다.")]] static std::string Token() { return "none"; }
    // Earliest start-up stage: the id goes back to 0.
    static void ReloadDomain();
};

}  // namespace cb::core
