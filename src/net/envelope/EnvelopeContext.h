#pragma once
// The envelope box of the current call chain. The client base opens a box before it sends
// (Begin) and takes it back after the answer or the failure (End); the handlers of that call
// fill it in between. The slot is an AsyncLocal: a concurrent call never sees another call's
// box, and the writers do nothing when no box was begun.

#include <cstdint>
#include <memory>
#include <string>

#include "net/envelope/EnvelopeBox.h"

namespace cb::net {

class EnvelopeContext {
public:
    static std::shared_ptr<EnvelopeBox> Begin();
    static void Set(std::shared_ptr<const ResponseStatus> status, std::shared_ptr<const ErrorInfo> error);
    static void SetStatus(int32_t statusCode);
    static void SetErrorBody(std::string errorBody);
    // The box of this call chain (none when no box was begun), and the slot emptied.
    static std::shared_ptr<EnvelopeBox> End();
    // The box of this call chain without taking it.
    static std::shared_ptr<EnvelopeBox> Current();
};

}  // namespace cb::net
