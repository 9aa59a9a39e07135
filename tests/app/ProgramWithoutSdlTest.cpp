// Runs the program itself on a machine where SDL does not load: the loader finds a broken
// libSDL2 first on the library path, as it would a damaged or foreign one.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Corpus.h"

namespace cb::app {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Case {
    const char* Args;
    int Code;               // -1: any failure
    const char* ErrorText;  // on standard error, when not null
};

TEST(ProgramWithoutSdl, CommandsThatDrawNothingRunAndPlaySaysWhySdlIsMissing) {
    testsupport::TempDir dir;
    const fs::path libraries = dir.Path() / "lib";
    fs::create_directories(libraries);
    std::ofstream(libraries / "libSDL2-2.0.so.0") << "not a library";
    const Case cases[] = {
        {"simulate --battles 1 --seed 1", 0, nullptr},
        {"play --seed 1", -1, "cardbattle play: SDL does not load (" },
    };
    for (const Case& c : cases) {
        const fs::path err = dir.Path() / "err.txt";
        // A display is named so that play gets as far as needing SDL; none is ever opened.
        const std::string command = "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:404 LD_LIBRARY_PATH='" + libraries.string() + "' '" +
                                    CB_PROGRAM + "' " + c.Args + " --data '" + (dir.Path() / "data").string() + "' >/dev/null 2>'" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.Args;
        const int code = WEXITSTATUS(status);
        const std::string text = ReadText(err);
        if (c.Code >= 0) {
            EXPECT_EQ(code, c.Code) << c.Args << ": " << text;
        } else {
            EXPECT_NE(code, 0) << c.Args << ": " << text;
        }
        if (c.ErrorText) {
            EXPECT_NE(text.find(c.ErrorText), std::string::npos) << c.Args << ": " << text;
            // The loader's own reason, naming the library it could not use.
            EXPECT_NE(text.find("libSDL2-2.0.so.0"), std::string::npos) << c.Args << ": " << text;
        }
    }
}

}  // namespace
}  // namespace cb::app
