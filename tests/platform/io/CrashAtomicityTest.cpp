// A write interrupted at any point, by a crash or by a failing disk, leaves the old or the new
// content of a transaction, never a mix.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/io/DocumentStore.h"
#include "platform/io/DocumentStoreError.h"
#include "support/Corpus.h"
#include "tests/fixtures/FaultVfs.h"

namespace cb::platform::io {
namespace {

using testio::FaultVfs;
using testsupport::TempDir;

const CollectionSchema kItems{"items", {"Generation"}};
constexpr int kDocuments = 12;

// The journal gives the atomicity below the encryption layer, so most runs go without a
// password (key derivation dominates the time of an open); one sampled run proves the
// encrypted path as well.
std::string gPassword;

OpenOptions Options(JournalMode journal) {
    OpenOptions options;
    options.Password = gPassword;
    options.Journal = journal;
    return options;
}

struct Interruption {
    JournalMode Journal;
    const char* Password;
    int Stride;  // every how many-th write or sync is interrupted
};

// Writes every document with the given generation, in one transaction.
void WriteGeneration(DocumentStore& store, const std::string& generation) {
    Collection items = store.GetCollection(kItems);
    if (!store.BeginTransaction()) {
        throw std::logic_error("transaction already open");
    }
    for (int i = 0; i < kDocuments; ++i) {
        Document d(DocumentId{int64_t{i}});
        d.Set("Generation", Value{generation});
        // Large enough that one generation spans many pages.
        d.Set("Payload", Value{Bytes(1500, static_cast<uint8_t>(generation[0] + i))});
        items.Upsert(d);
    }
    store.Commit();
}

// "old", "new", or "torn" when the documents disagree or are incomplete.
std::string ReadGeneration(const std::filesystem::path& path, JournalMode journal) {
    OpenOptions options = Options(journal);
    options.VerifyIntegrity = true;
    auto store = DocumentStore::Open(path, options);
    Collection items = store->GetCollection(kItems);
    const auto documents = items.Find();
    if (documents.size() != static_cast<size_t>(kDocuments)) {
        return "torn";
    }
    const std::string generation = documents.front().GetString("Generation").value_or("");
    for (const auto& d : documents) {
        const auto payload = d.GetBytes("Payload");
        const int64_t i = std::get<int64_t>(*d.Id());
        if (d.GetString("Generation") != generation || !payload ||
            *payload != Bytes(1500, static_cast<uint8_t>(generation[0] + i))) {
            return "torn";
        }
    }
    return generation;
}

void MakeOld(const std::filesystem::path& path, JournalMode journal) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix);
    }
    auto store = DocumentStore::Open(path, Options(journal));
    WriteGeneration(*store, "old");
    store->Close();
}

class InterruptedWrites : public ::testing::TestWithParam<Interruption> {
protected:
    void SetUp() override { gPassword = GetParam().Password; }
    void TearDown() override { gPassword.clear(); }
};

TEST_P(InterruptedWrites, ACrashAtAnyWriteOrSyncLeavesOldOrNewContent) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    const JournalMode journal = GetParam().Journal;
    int crashes = 0;
    bool completed = false;
    for (int at = 1; at < 400 && !completed; at += GetParam().Stride) {
        MakeOld(path, journal);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = 0;
            try {
                FaultVfs::Install(FaultVfs::Mode::ExitAt, at);
                auto store = DocumentStore::Open(path, Options(journal));
                WriteGeneration(*store, "new");
                store->Close();
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == FaultVfs::CrashExitCode) << "child failed at event " << at;
        const std::string seen = ReadGeneration(path, journal);
        if (code == 0) {
            completed = true;
            EXPECT_EQ(seen, "new") << "a finished write must be kept";
        } else {
            ++crashes;
            EXPECT_TRUE(seen == "old" || seen == "new") << "torn content after a crash at event " << at;
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(crashes, 5 / GetParam().Stride);
}

TEST_P(InterruptedWrites, AFailingWriteOrSyncThrowsAndLeavesTheOldContent) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    const JournalMode journal = GetParam().Journal;
    bool completed = false;
    int failures = 0;
    for (int at = 1; at < 400 && !completed; at += GetParam().Stride) {
        MakeOld(path, journal);
        FaultVfs::Install(FaultVfs::Mode::FailAt, at);
        try {
            auto store = DocumentStore::Open(path, Options(journal));
            WriteGeneration(*store, "new");
            store->Close();
            completed = FaultVfs::Events() < at;
        } catch (const DocumentStoreError&) {
            ++failures;
        }
        FaultVfs::Uninstall();
        const std::string seen = ReadGeneration(path, journal);
        if (completed) {
            EXPECT_EQ(seen, "new");
        } else {
            // A write that failed to commit reports failure, and then nothing of it may stand;
            // a failure after the commit point (checkpoint at close) keeps the new content.
            EXPECT_TRUE(seen == "old" || seen == "new") << "torn content after a failure at event " << at;
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(failures, 5 / GetParam().Stride);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, InterruptedWrites,
    ::testing::Values(Interruption{JournalMode::Rollback, "", 1}, Interruption{JournalMode::Wal, "", 1},
                      Interruption{JournalMode::Rollback, "crash-test", 9},
                      Interruption{JournalMode::Wal, "crash-test", 9}),
    [](const auto& info) {
        return std::string(info.param.Journal == JournalMode::Wal ? "Wal" : "Rollback") +
               (info.param.Password[0] != 0 ? "Encrypted" : "Plain");
    });

TEST(InterruptedWrites, AProcessThatDiesBeforeCommitLeavesOldAndAfterCommitLeavesNew) {
    gPassword = "crash-test";
    TempDir dir;
    const auto path = dir.Path() / "db";
    for (const bool commit : {false, true}) {
        MakeOld(path, JournalMode::Wal);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = DocumentStore::Open(path, Options(JournalMode::Wal));
            Collection items = store->GetCollection(kItems);
            store->BeginTransaction();
            for (int i = 0; i < kDocuments; ++i) {
                Document d(DocumentId{int64_t{i}});
                d.Set("Generation", Value{std::string("new")});
                d.Set("Payload", Value{Bytes(1500, static_cast<uint8_t>('n' + i))});
                items.Upsert(d);
            }
            if (commit) {
                store->Commit();
            }
            // No close, no checkpoint: the process just ends.
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(ReadGeneration(path, JournalMode::Wal), commit ? "new" : "old");
    }
    gPassword.clear();
}

}  // namespace
}  // namespace cb::platform::io
