// `cardbattle play` where it cannot or must not open a window: a bad invocation is refused with
// its usage, and without a display it says so and names the headless way to play the run.

#include "app/App.h"
#include "app/PlayCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace cb::app {
namespace {

// Sets (or, with none, unsets) an environment variable while it lives.
class DisplayEnv {
public:
    DisplayEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~DisplayEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct PlayRan {
    int Code = 0;
    std::string Out, Err;
};

PlayRan RunPlay(std::vector<std::string> args) {
    args.insert(args.begin(), "play");
    std::ostringstream out, err;
    const int code = Run(args, out, err, 77);
    return {code, out.str(), err.str()};
}

TEST(PlayCommand, BadInvocationsAreRefusedWithTheUsage) {
    const DisplayEnv display("DISPLAY", ":0");
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {{"--speed", "0"}, "--speed: '0' is not a number above 0 and at most 1000"},
        {{"--speed", "-2"}, "--speed: '-2' is not a number above 0"},
        {{"--speed", "fast"}, "--speed: 'fast' is not a number"},
        {{"--speed", "1001"}, "--speed: '1001' is not a number above 0 and at most 1000"},
        {{"--speed", "nan"}, "--speed: 'nan' is not a number"},
        {{"--speed"}, "--speed needs a speed"},
        {{"--size", "0x100"}, "--size: window size \"0x100\" is not WxH"},
        {{"--size", "big"}, "--size: window size \"big\" is not WxH"},
        {{"--seed", "x"}, "--seed: 'x' is not a whole number"},
        {{"--screenshot"}, "--screenshot needs a file"},
        {{"--server"}, "--server needs an address"},
        // The backend is only ever reached over verified HTTPS.
        {{"--server", "http://127.0.0.1:8443"}, "--server: 'http://127.0.0.1:8443' is not an https:// address"},
        {{"--fast"}, "unknown option '--fast'"},
        {{"extra"}, "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        const PlayRan r = RunPlay(c.Args);
        EXPECT_EQ(r.Code, 2) << c.Message;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("usage: cardbattle play "), std::string::npos) << r.Err;
    }
}

// No window without a display: exit 2, naming the command that plays the same run headless.
TEST(PlayCommand, WithoutADisplayItNamesTheHeadlessWayAndExitsTwo) {
    struct Case {
        std::optional<std::string> Display, Wayland, Driver;
        std::string Why;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {std::string(""), std::string(""), std::nullopt, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {std::string(":0"), std::nullopt, std::string("dummy"), "SDL_VIDEODRIVER is dummy"},
    };
    for (const Case& c : cases) {
        const DisplayEnv display("DISPLAY", c.Display), wayland("WAYLAND_DISPLAY", c.Wayland), driver("SDL_VIDEODRIVER", c.Driver);
        EXPECT_EQ(NoDisplayReason().value_or(""), c.Why);
        const PlayRan seeded = RunPlay({"--seed", "12", "--auto", "--exit"});
        EXPECT_EQ(seeded.Code, 2);
        EXPECT_EQ(seeded.Err, "cardbattle play: no display (" + c.Why +
                                  "); play the run headless with `cardbattle simulate --runs 1 --seed 12 --log`\n");
        EXPECT_EQ(seeded.Out, "");
        // Without --seed the clock's seed is the one named.
        EXPECT_NE(RunPlay({}).Err.find("`cardbattle simulate --runs 1 --seed 77 --log`"), std::string::npos);
    }
    const DisplayEnv wayland("WAYLAND_DISPLAY", std::string("wayland-0")), display("DISPLAY", std::nullopt),
        driver("SDL_VIDEODRIVER", std::nullopt);
    EXPECT_FALSE(NoDisplayReason().has_value());
}

}  // namespace
}  // namespace cb::app
