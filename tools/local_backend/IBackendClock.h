#pragma once
// The backend's clock port: server time in Unix milliseconds. The program reads the system
// clock; tests move a manual one.

#include <cstdint>

namespace cb::backend {

class IBackendClock {
public:
    virtual ~IBackendClock() = default;
    virtual int64_t NowMilliseconds() const = 0;
};

class SystemBackendClock final : public IBackendClock {
public:
    int64_t NowMilliseconds() const override;
};

class ManualBackendClock final : public IBackendClock {
public:
    explicit ManualBackendClock(int64_t nowMilliseconds) : now_(nowMilliseconds) {}
    int64_t NowMilliseconds() const override { return now_; }
    void Set(int64_t nowMilliseconds) { now_ = nowMilliseconds; }
    void Advance(int64_t milliseconds) { now_ += milliseconds; }

private:
    int64_t now_;
};

}  // namespace cb::backend
