/*
 * Runs the content build as a chain of stages, where a failing stage returns 1 and the later ones
 * do not run. Tables, language text and version file are read first and their mistakes reported
 * together; the checks that compare content across files follow on the clean rows. The rows are
 * then packed and digested, and the digests checked against the version file. Last, the database
 * is written to a staging folder, loaded back and renamed over the earlier output. All stages
 * share the rows, language text and versions read at the start.
 */
#include "ContentBuilder.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BehaviorCells.h"
#include "BehaviorClassCheck.h"
#include "ContentGate.h"
#include "ContentReader.h"
#include "ContentVersion.h"
#include "ConfigAssetCheck.h"
#include "EncounterPoolCheck.h"
#include "GoldAuthoringCheck.h"
#include "LanguageCoverageCheck.h"
#include "ShippedDbWriter.h"
#include "SpiritTemplateCheck.h"
#include "TokenCellCheck.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tables/store/SpecDbKeySettings.h"

namespace cb::content {
namespace {

constexpr const char* kTool = "content_builder";

// Returns the exit code, so Run can print the mistakes and leave in one statement.
int Fail(std::ostream& err, const std::vector<ContentError>& errors) {
    for (const auto& error : errors) err << error.ToString() << "\n";
    err << kTool << ": " << errors.size() << (errors.size() == 1 ? " mistake" : " mistakes")
        << " in the content; nothing was written\n";
    return 1;
}

// The language table as shipped: the file's own UTF-8 bytes, once they parse as a JSON object.
std::optional<std::string> ReadLanguage(const std::filesystem::path& path, std::vector<ContentError>& errors) {
    // Binary mode keeps line endings as they are on disk; these same bytes are digested, shipped
    // and later compared by the gate.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({path.string(), 0, "", "", "the language table is missing or cannot be read"});
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    try {
        // The parsed value serves only as proof and is dropped. Returning the raw text instead of
        // a dump keeps the author's spacing and escapes. Syntax errors arrive as exceptions and
        // become an error for the whole file.
        if (!nlohmann::json::parse(text).is_object()) {
            errors.push_back({path.string(), 0, "", "", "the language table must be a JSON object of sheets"});
            return std::nullopt;
        }
    } catch (const nlohmann::json::parse_error& e) {
        errors.push_back({path.string(), 0, "", "", std::string("not valid JSON: ") + e.what()});
        return std::nullopt;
    }
    return text;
}

// The lambda is generic because the lists of different sheets hold different row types. The sheet
// count is reset here, so the caller's earlier value does not matter.
size_t RowCount(const tables::SpecRowSet& rows, size_t& nonEmptySheets) {
    size_t total = 0;
    nonEmptySheets = 0;
    rows.ForEachSheet([&](const auto& list) {
        total += list.size();
        if (!list.empty()) ++nonEmptySheets;
    });
    return total;
}

}  // namespace

int ContentBuilder::Run(const BuildOptions& options, std::ostream& out, std::ostream& err) {
    // The list of behaviour columns is checked against the sheet description on every run.
    if (const auto mismatches = BehaviorCells::MismatchesWithSchema(); !mismatches.empty()) {
        for (const auto& column : mismatches) {
            err << kTool << ": behaviour column " << column << " is no text column of the sheet description\n";
        }
        return 1;
    }

    ReadResult read = ContentReader::ReadFolder(options.ContentDir / "tables");
    std::vector<ContentError> errors = std::move(read.Errors);
    const auto language = ReadLanguage(options.ContentDir / "text" / "language.json", errors);
    const std::filesystem::path versionFile = options.ContentDir / "version.json";
    // All three readers add to the same list, so the author sees their mistakes in one run. The
    // test that follows must stay ahead of the code below, which dereferences language and
    // versions without asking again.
    auto versions = ContentVersionFile::Read(versionFile, errors);
    if (!errors.empty()) return Fail(err, errors);

    // The language table must cover the authored text columns; only a clean read gives the
    // row positions the findings name, so this runs after every other content check passed.
    const auto coverage =
        LanguageCoverageCheck::Check(LanguageCoverageCheck::Columns(read.Rows, options.ContentDir / "tables"),
                                     *language, (options.ContentDir / "text" / "language.json").string());
    // Notes and warnings are printed but let the build go on; only coverage errors stop it.
    for (const auto& note : coverage.Notes) err << note.ToString() << "\n";
    for (const auto& warning : coverage.Warnings) err << warning.ToString() << "\n";
    if (!coverage.Warnings.empty() || !coverage.Notes.empty()) {
        err << kTool << ": language coverage: " << coverage.Warnings.size() << " warnings, " << coverage.Notes.size()
            << " notes\n";
    }
    if (!coverage.Errors.empty()) return Fail(err, coverage.Errors);

    // Token cells and code columns that name what no row has (a reward never granted).
    if (const auto cells = TokenCellCheck::Check(read.Rows, options.ContentDir / "tables"); !cells.empty()) {
        return Fail(err, cells);
    }
    // Gold granted where a run has nowhere to spend it (tables, chapter maps and mystery events
    // together, as the game loads them).
    if (const auto gold = GoldAuthoringCheck::Check(read.Rows, options.ContentDir); !gold.empty()) return Fail(err, gold);
    // Each of these checks ends the run with its own findings, so mistakes of a later check show
    // only once the earlier ones are fixed.
    if (const auto configs = ConfigAssetCheck::Check(options.ContentDir); !configs.empty()) return Fail(err, configs);
    if (const auto pools = EncounterPoolCheck::Check(read.Rows, options.ContentDir); !pools.empty()) return Fail(err, pools);
    if (const auto spirits = SpiritTemplateCheck::Check(read.Rows, options.ContentDir); !spirits.empty()) return Fail(err, spirits);

    // Registered card classes that no authored cell names are reported (not a mistake).
    if (const auto unused = BehaviorClassCheck::UnusedCardClasses(); !unused.empty()) {
        err << kTool << ": registered card behaviour classes no content uses:";
        for (const auto& name : unused) err << " " << name;
        err << "\n";
    }

    const auto messagePack = tables::SpecPayloadWriter::WriteMessagePack(read.Rows);
    const auto payload = tables::SpecPayloadWriter::Compress(messagePack);
    // The tables digest is taken over the MessagePack bytes before compression, so a different
    // compressed form of the same rows does not count as changed content.
    const ContentDigests digests{ContentVersionFile::Digest(messagePack),
                                 ContentVersionFile::Digest(core::AsBytes(*language))};

    if (options.Bump) {
        bool changed = false;
        const ContentVersions bumped = ContentVersionFile::Bump(versionFile, *versions, digests, changed, errors);
        if (!errors.empty()) return Fail(err, errors);
        if (changed) {
            std::string reason;
            if (!ContentVersionFile::Write(versionFile, bumped, &reason)) {
                err << kTool << ": cannot write " << versionFile.string() << ": " << reason << "\n";
                return 1;
            }
            out << kTool << ": " << versionFile.string() << ": game tables version " << bumped.GameTables.Version
                << ", language table version " << bumped.Language.Version << "\n";
        } else {
            out << kTool << ": content unchanged, versions stay\n";
        }
        versions = bumped;
    }
    // Runs with and without Bump. After a bump it sees the raised versions, because they were
    // assigned to versions above.
    errors = ContentVersionFile::Check(versionFile, *versions, digests);
    if (!errors.empty()) return Fail(err, errors);

    // Build beside the output, prove it through the game's loader, then move it into place.
    const std::filesystem::path staging = options.OutputDir / ".staging";
    std::error_code ec;
    // Clears what an interrupted run may have left. A folder that does not exist is no error for
    // remove_all.
    std::filesystem::remove_all(staging, ec);
    const ShippedContent shipped{versions->GameTables.Version, payload, versions->Language.Version, *language};
    // Whatever happens below, nothing half-made stays beside the output.
    struct RemoveStaging {
        // Refers to the staging path declared above, which outlives this guard because locals are
        // destroyed in reverse order. The destructor runs on every return below, after success
        // too, when the database has already been moved out.
        const std::filesystem::path& Path;
        ~RemoveStaging() {
            std::error_code ignored;
            // The overload with an error code is used so that a failed removal does not throw out
            // of a destructor.
            std::filesystem::remove_all(Path, ignored);
        }
    } removeStaging{staging};
    try {
        // The writer reports failure by exception; it is turned into exit code 1 here, and the
        // guard removes a partly written file.
        ShippedDbWriter::Write(staging / OutputFileName, shipped, tables::SpecDbKeySettings::DefaultShippedDbPassword());
    } catch (const std::exception& e) {
        err << kTool << ": cannot write the shipped database: " << e.what() << "\n";
        return 1;
    }
    // The scratch folder lies inside staging, so whatever the load leaves there goes with it. The
    // expectation uses the very rows and text that were written.
    const auto problems =
        ContentGate::Verify(staging, staging / "data",
                            GateExpectation{shipped.GameVersion, read.Rows, shipped.LanguageVersion, *language});
    if (!problems.empty()) {
        for (const auto& problem : problems) err << kTool << ": gate: " << problem << "\n";
        err << kTool << ": the written database does not load back as authored; nothing was installed\n";
        return 1;
    }
    const std::filesystem::path target = options.OutputDir / OutputFileName;
    // Replaces an existing file of that name, so the earlier database stays in place until the new
    // one has passed the gate. Staging sits below the output folder because a rename cannot cross
    // file systems.
    std::filesystem::rename(staging / OutputFileName, target, ec);
    if (ec) {
        err << kTool << ": cannot move the database to " << target.string() << ": " << ec.message() << "\n";
        return 1;
    }

    // Counted for the closing message only; RowCount sets it to the number of sheets that have
    // rows.
    size_t sheets = 0;
    const size_t rows = RowCount(read.Rows, sheets);
    out << kTool << ": " << target.string() << ": game tables version " << shipped.GameVersion << " (" << sheets
        << " sheets, " << rows << " rows), language table version " << shipped.LanguageVersion << "\n";
    return 0;
}

}  // namespace cb::content
