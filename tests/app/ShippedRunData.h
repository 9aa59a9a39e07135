#pragma once
// The shipped tables opened in a data folder of their own and the run's inputs read from them:
// what the program's run tests build their runs from, made once for a test suite
// (ShippedRunSuite: the data made once, each test with the log quiet and the language in English).

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/LogLanguage.h"
#include "app/RunSession.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace cb::app::test {

struct ShippedRunData {
    testsupport::TempDir data;
    std::unique_ptr<ShippedTables> tables;
    std::unique_ptr<RunInputs> inputs;
    // Why the tables or the inputs could not be read; empty when both are there.
    std::string error;

    explicit ShippedRunData(const std::filesystem::path& package) {
        const log::LogCapture quiet;
        ProgramOptions options;
        options.Package = package;
        options.Data = data.Path();
        std::ostringstream err;
        int code = 0;
        tables = ShippedTables::Open(options, err, code);
        if (tables) {
            if (std::optional<RunInputs> read = LoadRunInputs(*tables->Service().Lookup(), options.Package, err))
                inputs = std::make_unique<RunInputs>(std::move(*read));
        }
        if (!tables || !inputs) error = err.str().empty() ? "the shipped tables could not be read" : err.str();
        RegisterRunBehaviors();
    }
    bool Ok() const { return error.empty(); }
};

// The fixture of the run tests over the shipped data (the package the test program was built
// with): made once for the suite; each test quiets the log and binds the English language table.
class ShippedRunSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = std::make_unique<ShippedRunData>(Package());
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
    }
    static void TearDownTestSuite() { shipped_.reset(); }
    void SetUp() override {
        quiet_ = log::SetSink([](log::Level, std::string_view) {});
        std::ostringstream languageErrors;
        language_ = LogLanguage::Bind(*shipped_->tables, "en", languageErrors);
        ASSERT_NE(language_, nullptr) << languageErrors.str();
    }
    void TearDown() override {
        language_.reset();
        (void)log::SetSink(std::move(quiet_));
    }
    static catalog::SpecLookup& Lookup() { return *shipped_->tables->Service().Lookup(); }
    // The package the test program was built with.
    static std::filesystem::path Package();

    static inline std::unique_ptr<ShippedRunData> shipped_;
    log::Sink quiet_;
    std::unique_ptr<LogLanguage> language_;
};

}  // namespace cb::app::test
