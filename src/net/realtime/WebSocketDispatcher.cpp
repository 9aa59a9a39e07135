/*
 * Runs an action at once or hands it to the bound main thread, using one mutex-guarded context for
 * the binding and the queue. Work from another thread goes to the poster given to Bootstrap; with
 * no poster it waits in the queue until DrainPosted runs it on its own caller's thread.
 */
#include "net/realtime/WebSocketDispatcher.h"

#include <deque>
#include <mutex>
#include <optional>

namespace cb::net {

namespace {

struct MainContext {
    std::mutex Lock;
    std::optional<std::thread::id> MainThread;
    WebSocketDispatcher::Poster Post;
    std::deque<std::function<void()>> Queue;
};

MainContext& Context() {
    static MainContext context;
    return context;
}

}  // namespace

void WebSocketDispatcher::Bootstrap(Poster post) {
    MainContext& context = Context();
    std::lock_guard lock(context.Lock);
    context.MainThread = std::this_thread::get_id();
    context.Post = std::move(post);
}

void WebSocketDispatcher::CaptureMainContext() {
    MainContext& context = Context();
    std::lock_guard lock(context.Lock);
    // The first binding wins, so a poster set by Bootstrap survives a later capture.
    if (context.MainThread) return;
    context.MainThread = std::this_thread::get_id();
    context.Post = nullptr;
}

void WebSocketDispatcher::RunOnMainThread(std::function<void()> action) {
    if (!action) return;
    MainContext& context = Context();
    {
        std::lock_guard lock(context.Lock);
        if (context.MainThread && *context.MainThread != std::this_thread::get_id()) {
            if (context.Post) {
                // Runs with the non-recursive lock held, so a poster must only enqueue; calling
                // back into this class from it would deadlock.
                context.Post(std::move(action));
            } else {
                context.Queue.push_back(std::move(action));
            }
            return;
        }
    }
    action();
}

void WebSocketDispatcher::DrainPosted() {
    MainContext& context = Context();
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(context.Lock);
        // Swapping lets the actions run unlocked, so they may post again; work queued meanwhile
        // waits for the next drain.
        work.swap(context.Queue);
    }
    for (auto& action : work) action();
}

void WebSocketDispatcher::ResetForTesting() {
    MainContext& context = Context();
    std::lock_guard lock(context.Lock);
    context.MainThread.reset();
    context.Post = nullptr;
    context.Queue.clear();
}

}  // namespace cb::net
