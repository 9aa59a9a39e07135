#pragma once
// The base of every scene object and component: a life token that weak handles (Ref) watch,
// so code can ask whether an object it once saw has been destroyed since.

#include <memory>

#include "platform/base/SpareBlocks.h"

namespace cb::platform::engine {

class Object {
public:
    Object() : token_(NewToken()) {}
    virtual ~Object() = default;

    // A copy is a different object with a life of its own.
    Object(const Object&) : token_(NewToken()) {}
    Object& operator=(const Object&) = delete;

    // Watched by weak handles; expires when this object is freed.
    std::weak_ptr<const void> LifeToken() const { return token_; }

private:
    // Objects come and go by the hundred (a battle's creatures and their views): the tokens'
    // blocks are kept per thread. A block is reused only once every handle of its token is gone.
    static std::shared_ptr<char> NewToken() { return std::allocate_shared<char>(::cb::detail::SpareAllocator<char>(), 0); }
    std::shared_ptr<char> token_;
};

}  // namespace cb::platform::engine
