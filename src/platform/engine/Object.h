#pragma once
// The base of every scene object and component: a life token that weak handles (Ref) watch,
// so code can ask whether an object it once saw has been destroyed since.

#include <memory>

namespace cb::platform::engine {

class Object {
public:
    Object() : token_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;

    // A copy is a different object with a life of its own.
    Object(const Object&) : token_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) = delete;

    // Watched by weak handles; expires when this object is freed.
    std::weak_ptr<const void> LifeToken() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

}  // namespace cb::platform::engine
