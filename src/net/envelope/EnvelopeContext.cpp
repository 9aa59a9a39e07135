/*
 * Holds one shared box per call chain in an async-local slot: Begin installs it, the setters write
 * through the shared pointer, and End hands it back. Because Begin's caller and the slot share the
 * same box, the caller sees every later write.
 */
#include "net/envelope/EnvelopeContext.h"

#include "platform/async/AsyncLocal.h"

namespace cb::net {

namespace {

platform::async::AsyncLocal<std::shared_ptr<EnvelopeBox>>& Slot() {
    static platform::async::AsyncLocal<std::shared_ptr<EnvelopeBox>> slot;
    return slot;
}

}  // namespace

std::shared_ptr<EnvelopeBox> EnvelopeContext::Begin() {
    auto box = std::make_shared<EnvelopeBox>();
    Slot().SetValue(box);
    return box;
}

void EnvelopeContext::Set(std::shared_ptr<const ResponseStatus> status, std::shared_ptr<const ErrorInfo> error) {
    if (const auto box = Slot().Value()) {
        box->Status = std::move(status);
        box->Error = std::move(error);
    }
}

void EnvelopeContext::SetStatus(int32_t statusCode) {
    if (const auto box = Slot().Value()) box->StatusCode = statusCode;
}

void EnvelopeContext::SetErrorBody(std::string errorBody) {
    if (const auto box = Slot().Value()) box->ErrorBody = std::move(errorBody);
}

std::shared_ptr<EnvelopeBox> EnvelopeContext::End() {
    auto box = Slot().Value();
    // The local pointer keeps the box alive after the slot is emptied; a second End returns null.
    if (box) Slot().SetValue(nullptr);
    return box;
}

std::shared_ptr<EnvelopeBox> EnvelopeContext::Current() { return Slot().Value(); }

}  // namespace cb::net
