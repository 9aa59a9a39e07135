#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/io/CryptoLibrary.h"

int main(int argc, char** argv) {
    (void)cb::platform::io::StartCryptoWithoutExitCleanup();
    std::vector<std::string> args(argv + 1, argv + argc);
    // The clock is read here only: everything below takes the seed as an argument.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    return cb::app::Run(args, std::cout, std::cerr, cb::app::ClockSeedFrom(now.count()));
}
