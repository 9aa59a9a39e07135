/*
 * Lets tests see the order of callbacks across objects, since all recorders given the same journal
 * append to one list. A callback is noted before its optional hook runs, so whatever the hook sets
 * off appears after it. FrameAt supplies the frame times that drive the ticks.
 */
#pragma once
// A component that writes each callback it gets into a shared journal as "<tag>.<Callback>".

#include <functional>
#include <string>
#include <vector>

#include "platform/base/FrameTime.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace cb::platform::engine::test {

using Journal = std::vector<std::string>;

class Recorder : public CloneableComponent<Recorder> {
public:
    Recorder(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
    // A copy writes to the same journal under a marked tag, so a clone of "o" reports as "o'". The
    // hooks are not copied and start out empty.
    Recorder(const Recorder& other) : CloneableComponent(other), journal_(other.journal_), tag_(other.tag_ + "'") {}

    std::function<void(Recorder&)> OnAwake, OnStartDo, OnUpdateDo, OnLateUpdateDo, OnDestroyDo, OnFixedDo;
    const std::string& Tag() const { return tag_; }

protected:
    void Awake() override { Note("Awake"); if (OnAwake) OnAwake(*this); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); if (OnStartDo) OnStartDo(*this); }
    void FixedUpdate() override { Note("FixedUpdate"); if (OnFixedDo) OnFixedDo(*this); }
    void Update() override { Note("Update"); if (OnUpdateDo) OnUpdateDo(*this); }
    void LateUpdate() override { Note("LateUpdate"); if (OnLateUpdateDo) OnLateUpdateDo(*this); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); if (OnDestroyDo) OnDestroyDo(*this); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* what) { journal_->push_back(tag_ + "." + what); }
    Journal* journal_;
    std::string tag_;
};

// All clocks agree and start at zero: frame 30 with the default step is at 0.5 seconds. The delta
// is dt even for frame 0.
inline FrameTime FrameAt(int64_t frame, double dt = 1.0 / 60.0) {
    FrameTime t;
    t.FrameCount = frame;
    t.Time = t.UnscaledTime = t.RealTime = static_cast<double>(frame) * dt;
    t.DeltaTime = t.UnscaledDeltaTime = static_cast<float>(dt);
    return t;
}

}  // namespace cb::platform::engine::test
