/*
 * Sends each log line to one destination: the writing thread's innermost capture if it has one,
 * else the process sink, else standard error. A capture installs itself when constructed and puts
 * back what it displaced when destroyed. One mutex guards the sink that threads share; the capture
 * pointer is per thread and needs no lock.
 */
#include "platform/base/Log.h"

#include <cstdio>

namespace cb::log {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// The innermost capture of this thread's own writes, if any.
LogCapture*& ThreadCapture() noexcept {
    thread_local LogCapture* capture = nullptr;
    return capture;
}

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

void WriteToStandardError(Level level, std::string_view message) {
    // The precision bounds each text, because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(LevelName(level).size()), LevelName(level).data(),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "info";
}

void Write(Level level, std::string_view message) {
    if (LogCapture* capture = ThreadCapture()) {
        capture->Record(level, message);
        return;
    }
    // Copied under the lock but called outside it, so a sink that itself calls Write or SetSink
    // does not deadlock.
    Sink sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = CurrentSink();
    }
    if (sink) {
        sink(level, message);
    } else {
        WriteToStandardError(level, message);
    }
}

Sink SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture(Scope scope) : scope_(scope) {
    if (scope_ == Scope::ThisThread) {
        previousOnThread_ = ThreadCapture();
        ThreadCapture() = this;
    } else {
        // The sink holds a bare pointer to this capture, so nested process captures must also end
        // in reverse order, or a destructor would reinstate the sink of a dead one.
        previous_ = SetSink([this](Level level, std::string_view message) { Record(level, message); });
    }
}

LogCapture::~LogCapture() {
    if (scope_ == Scope::ThisThread) {
        // Restores the pointer of the thread running the destructor, which must therefore be the
        // one that began the capture.
        ThreadCapture() = previousOnThread_;
    } else {
        SetSink(std::move(previous_));
    }
}

void LogCapture::Record(Level level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{level, std::string(message)});
}

std::vector<Entry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int LogCapture::Count(Level level, std::string_view contains) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& entry : entries_) {
        // An empty text is found in every message, so Count(Level::Warning) counts all warnings.
        if (entry.Severity == level && entry.Message.find(contains) != std::string::npos) ++count;
    }
    return count;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry.Message.find(text) != std::string::npos) return true;
    }
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace cb::log
