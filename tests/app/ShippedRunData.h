#pragma once
// The shipped tables opened in a data folder of their own and the run's inputs read from them:
// what the program's run tests build their runs from, made once for a test suite.

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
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

}  // namespace cb::app::test
