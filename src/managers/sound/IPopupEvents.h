#pragma once
// The popup service as the sound service reaches it: the events raised when a popup opens and
// when one closes. The service itself (popups by key, layers, sorting) is the UI framework's.

#include "platform/base/Event.h"

namespace cb::managers {

class IPopupEvents {
public:
    virtual ~IPopupEvents() = default;
    virtual Event<>& OnPopupOpened() = 0;
    virtual Event<>& OnPopupClosed() = 0;
};

}  // namespace cb::managers
