#pragma once
// Hands the events of the WebSocket layer to the main thread. The WebSocket facility is polled
// by the frame loop, so its callbacks already run on the main thread and run at once; work
// from another thread is posted to the main thread's queue, in order. The one static access
// point of the realtime layer: bound at start-up (Bootstrap), resettable in tests.

#include <functional>
#include <thread>

namespace cb::net {

class WebSocketDispatcher {
public:
    using Poster = std::function<void(std::function<void()>)>;

    // Makes the calling thread the main thread; post hands work to its queue (the frame loop's).
    static void Bootstrap(Poster post);
    // Binds the calling thread only when no main thread is bound yet (the client manager's
    // start-up); its work queue runs the posted work on the next drain.
    static void CaptureMainContext();
    // No action: nothing. On the main thread, or with no main thread bound: at once. From
    // another thread: posted to the main thread.
    static void RunOnMainThread(std::function<void()> action);
    // Runs the work posted through the queue of CaptureMainContext (the frame loop calls it
    // once per frame; tests call it directly).
    static void DrainPosted();
    static void ResetForTesting();
};

}  // namespace cb::net
