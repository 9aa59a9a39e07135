#pragma once
// The process log. Every line starts with the writer's class name in square brackets
// ("[SpecDataManager] ..."); never pass a secret to it.
//
// The sink is the one process-wide access point of the engine's log: the program writes to
// standard error, tests replace it with a LogCapture and assert on what was written.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cb::log {

enum class Level { Info = 0, Warning = 1, Error = 2 };

std::string_view LevelName(Level level);

struct Entry {
    Level Severity = Level::Info;
    std::string Message;
};

using Sink = std::function<void(Level, std::string_view)>;

void Write(Level level, std::string_view message);
inline void Info(std::string_view message) { Write(Level::Info, message); }
inline void Warning(std::string_view message) { Write(Level::Warning, message); }
inline void Error(std::string_view message) { Write(Level::Error, message); }

// Replaces the sink and returns the previous one; an empty sink restores the default
// (standard error).
Sink SetSink(Sink sink);

// Collects every line written while it lives (and still forwards nothing to standard error).
// A process capture takes what any thread writes (tests asserting on the log); a capture of this
// thread takes only what its own thread writes, ahead of the process sink, so code that reads its
// own warnings back (a table cell reader) can run on several threads at once. The innermost
// capture of a thread wins; captures of one thread end in the reverse order of their start.
class LogCapture {
public:
    enum class Scope { Process, ThisThread };
    explicit LogCapture(Scope scope = Scope::Process);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    // Number of lines at the given level that contain the text.
    int Count(Level level, std::string_view contains = {}) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    void Record(Level level, std::string_view message);
    friend void Write(Level level, std::string_view message);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    Scope scope_;
    Sink previous_;
    LogCapture* previousOnThread_ = nullptr;
};

}  // namespace cb::log
