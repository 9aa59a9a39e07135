#pragma once
// The base of every request record. Kept apart from the client base so that record headers
// stay free of the JSON library.

#include <string>
#include <utility>

namespace cb::net {

// A request record: its id travels in "request-id", never in a body or a query.
class IMessageRequest {
public:
    virtual ~IMessageRequest() = default;
    virtual const std::string& RequestId() const = 0;
    virtual void SetRequestId(std::string id) = 0;
};

class RequestBase : public IMessageRequest {
public:
    const std::string& RequestId() const override { return requestId_; }
    void SetRequestId(std::string id) override { requestId_ = std::move(id); }

private:
    std::string requestId_;
};

}  // namespace cb::net
