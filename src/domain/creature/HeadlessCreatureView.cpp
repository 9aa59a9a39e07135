/*
 * Drives animation ends without any drawing. Play remembers the latest name on each layer, and for
 * a non-looping state the controller has, it leads to InvokeEnd, which runs the callbacks
 * registered under that name. In between, the end is held until EndPlaying, deferred one frame by
 * ReportEnd, or run at once when no scheduler is current.
 */
#include "domain/creature/HeadlessCreatureView.h"

#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::domain {

namespace {
platform::async::Task<void> EndNextFrame(std::weak_ptr<int> life, HeadlessAniController* controller, std::string name,
                               void (HeadlessAniController::*invoke)(const std::string&)) {
    co_await platform::async::NextFrame(platform::async::CancellationToken::None());
    // The controller may be freed during the frame. life watches its life_, so the raw pointer is
    // touched only while that still exists.
    if (life.expired()) co_return;
    (controller->*invoke)(name);
}
}  // namespace

void HeadlessAniController::ReportEnd(const std::string& name) {
    if (!platform::async::Scheduler::Current()) {
        InvokeEnd(name);
        return;
    }
    EndNextFrame(life_, this, name, &HeadlessAniController::InvokeEnd).Forget([](std::exception_ptr failure) {
        if (!platform::async::IsCancellation(failure)) log::Error("[HeadlessAniController] An end callback failed: " + platform::async::DescribeException(failure));
    });
}

void HeadlessAniController::Record(std::string_view kind, std::string_view name) {
    if (!recordCalls) return;
    std::string& call = calls.emplace_back();
    call.reserve(kind.size() + name.size());
    call.append(kind).append(name);
}

void HeadlessAniController::Play(std::string_view name, bool isLoop, bool isDupli, int32_t layer) {
    if (name.empty()) return;
    const std::string key(name);
    if (!isDupli) {
        auto it = playing_.find(layer);
        // playing_ keeps a name after its play has ended, so repeating it without isDupli runs the
        // callbacks inside this call, records nothing and ignores holdEnds.
        if (it != playing_.end() && it->second == key) {
            InvokeEnd(key);
            return;
        }
    }
    Record("play:", key);
    playing_[layer] = key;
    if (isLoop || !HasState(key, layer)) return;
    if (holdEnds) {
        held_.push_back(key);
        return;
    }
    ReportEnd(key);
}

void HeadlessAniController::EndPlaying() {
    // Taken out first, so a callback that holds another end adds it for the next EndPlaying, not
    // to the list being walked.
    auto held = std::move(held_);
    held_.clear();
    for (const auto& name : held) InvokeEnd(name);
}

void HeadlessAniController::InvokeEnd(const std::string& name) {
    auto it = endFuncs_.find(name);
    if (it == endFuncs_.end()) return;
    // A callback may register more; those wait for the next end.
    const auto callbacks = it->second;
    for (const auto& callback : callbacks)
        if (callback) callback();
}

}  // namespace cb::domain
