// The local backend that `play` starts when no --server is given: its address from its ready
// line, a second start over the same folder, and a program that cannot start named as such.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/LocalServer.h"

namespace cb::app {
namespace {

class LocalServerTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cb_local_server_" + std::to_string(::getpid()));
    ~LocalServerTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

TEST_F(LocalServerTest, StartsOnLoopbackWithItsOwnCertificateAndStopsAgain) {
    auto first = LocalServer::Start(LocalServer::DefaultProgram(), dir / "server");
    ASSERT_TRUE(first.Ok()) << first.Error;
    EXPECT_TRUE(first.Value->BaseUrl().starts_with("https://127.0.0.1:")) << first.Value->BaseUrl();
    EXPECT_TRUE(std::filesystem::exists(first.Value->CertificatePath()));
    first.Value->Stop();
    // The same folder again: the server keeps its data and starts as well.
    auto second = LocalServer::Start(LocalServer::DefaultProgram(), dir / "server");
    ASSERT_TRUE(second.Ok()) << second.Error;
}

TEST_F(LocalServerTest, AProgramThatCannotRunIsReportedNotWaitedFor) {
    const auto missing = LocalServer::Start(dir / "no-such-server", dir / "server", std::chrono::milliseconds(3'000));
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error.find("ended before it was ready"), std::string::npos) << missing.Error;
}

}  // namespace
}  // namespace cb::app
