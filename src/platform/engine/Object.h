#pragma once
// The base of every scene object and component: a life token that weak handles (Ref) watch,
// so code can ask whether an object it once saw has been destroyed since.

#include <memory>

#include "platform/base/SpareBlocks.h"

namespace cb::platform::engine {

// An object and every handle to it live on one thread: a window's scenes on its main loop, a
// simulation's battles in the world of the worker playing them, and nothing that a worker hands
// back holds one. So a life token's counts need not be atomic. Those of a std::shared_ptr are,
// once a process has a second thread, and every handle a battle takes to a creature (its log,
// its buffs and their handlers) then cost a locked add and subtract.
#if defined(__GLIBCXX__)
using LifeTokenOwner = std::__shared_ptr<char, __gnu_cxx::_S_single>;
using LifeTokenWatch = std::__weak_ptr<const void, __gnu_cxx::_S_single>;
#else
using LifeTokenOwner = std::shared_ptr<char>;
using LifeTokenWatch = std::weak_ptr<const void>;
#endif

class Object {
public:
    Object() : token_(NewToken()) {}
    virtual ~Object() = default;

    // A copy is a different object with a life of its own.
    Object(const Object&) : token_(NewToken()) {}
    Object& operator=(const Object&) = delete;

    // Watched by weak handles; expires when this object is freed.
    LifeTokenWatch LifeToken() const { return LifeTokenWatch(token_); }

private:
    // Objects come and go by the hundred (a battle's creatures and their views): the tokens'
    // blocks are kept per thread. A block is reused only once every handle of its token is gone.
    static LifeTokenOwner NewToken() {
        const ::cb::detail::SpareAllocator<char> spare;
#if defined(__GLIBCXX__)
        return std::__allocate_shared<char, __gnu_cxx::_S_single>(spare, 0);
#else
        return std::allocate_shared<char>(spare, 0);
#endif
    }
    LifeTokenOwner token_;
};

}  // namespace cb::platform::engine
