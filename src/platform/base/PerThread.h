#pragma once
// One T per thread, made on the thread's first Get and destroyed at its exit. Get answers null
// once the thread's T is gone: a destructor that runs later in the same thread's teardown (a
// static or another thread_local giving back storage) must not reach a dead object.

namespace cb::detail {

template <class T>
class PerThread {
public:
    static T* Get() noexcept {
        if (Gone()) return nullptr;
        thread_local Holder holder;
        return &holder.Value;
    }

private:
    struct Holder {
        T Value;
        // Marked gone before Value's own destructor runs, so what it frees cannot come back.
        ~Holder() { Gone() = true; }
    };
    static bool& Gone() noexcept {
        thread_local bool gone = false;
        return gone;
    }
};

}  // namespace cb::detail
