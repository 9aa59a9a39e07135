#pragma once
// What a fuzz body runs inside. Almost every fuzz input is refused, and the parsers report a
// refusal on the process log or (the text helpers) on standard output: a line per input drowns
// the fuzzer's own report. While a QuietScope lives the log discards what it is given and
// standard output writes nothing; both are as before once it ends.

#include <iostream>
#include <string_view>
#include <utility>

#include "platform/base/Log.h"

namespace cb::fuzz {

class QuietScope {
public:
    QuietScope()
        : previous_(cb::log::SetSink([](cb::log::Level, std::string_view) {})), coutState_(std::cout.rdstate()) {
        std::cout.setstate(std::ios::badbit);
    }
    ~QuietScope() {
        std::cout.clear(coutState_);
        cb::log::SetSink(std::move(previous_));
    }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    cb::log::Sink previous_;
    std::ios::iostate coutState_;
};

}  // namespace cb::fuzz
