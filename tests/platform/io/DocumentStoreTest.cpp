/*
 * Exercises DocumentStore on real database files: values, filters, transactions, journals,
 * encryption, and files that must not open. Each test has its own TempDir, declared first so that
 * it outlives the stores opened inside it. A test opens a store, takes a Collection for a schema
 * and works through that handle; where the content on disk matters, it closes or drops the store
 * and opens the same path again. Expected failures are told apart by the code of the
 * DocumentStoreError.
 */
#include "platform/io/DocumentStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/DocumentStoreError.h"
#include "support/Corpus.h"

namespace cb::platform::io {
namespace {

using testsupport::TempDir;

// These three are the fields a filter may name. Documents may carry others, such as Ratio or
// Extra, which are stored and read back but cannot be queried.
const CollectionSchema kGroupedItems{"items", {"Group", "Kind", "Flag"}};

// Shares its default password with ReadOnly, so a file written with one helper opens with the
// other. CreateIfMissing keeps its default, on which the tests rely to get a new file.
OpenOptions ReadWrite(std::string password = "pw-one", JournalMode journal = JournalMode::Rollback) {
    OpenOptions options;
    options.Password = std::move(password);
    options.Journal = journal;
    return options;
}

OpenOptions ReadOnly(std::string password = "pw-one") {
    OpenOptions options;
    options.ReadOnly = true;
    options.Password = std::move(password);
    return options;
}

Document Item(DocumentId id, std::string group, int32_t kind) {
    Document d(std::move(id));
    d.Set("Group", Value{std::move(group)}).Set("Kind", kind);
    return d;
}

// Returns the code of the first failure on the way from opening to reading. GetCollection and
// Count are inside the try so that an error which shows only at the first real read counts the
// same as one thrown by Open.
DocumentStoreErrorCode CodeOfOpen(const std::filesystem::path& path, const OpenOptions& options) {
    try {
        auto store = DocumentStore::Open(path, options);
        store->GetCollection(kGroupedItems).Count();
    } catch (const DocumentStoreError& error) {
        return error.Code();
    }
    ADD_FAILURE() << "open succeeded";
    // Reached only after the failure above has been recorded; the value merely satisfies the
    // return type, and no caller expects Io.
    return DocumentStoreErrorCode::Io;
}

TEST(DocumentStore, StoresEveryValueTypeAndReadsItBackById) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    Collection items = store->GetCollection(kGroupedItems);
    Document d(DocumentId{std::string("a")});
    // The values are picked to show losses: -5,000,000,000 does not fit in 32 bits, 0.25 is exact
    // in binary so equality is fair, and the bytes include a zero that would end a C string. Empty
    // bytes and a null value sit side by side because they must stay distinct.
    d.Set("Group", Value{std::string("g")})
        .Set("Kind", Value{int64_t{-5'000'000'000}})
        .Set("Flag", Value{true})
        .Set("Ratio", Value{0.25})
        .Set("Data", Value{Bytes{0, 1, 255}})
        .Set("Empty", Value{Bytes{}})
        .Set("Nothing", Value{});
    items.Upsert(d);

    const auto back = items.FindById(DocumentId{std::string("a")});
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, d);
    EXPECT_EQ(back->GetBytes("Empty"), Bytes{});
    // A field set to null is present, yet its typed getter gives no value, so Has is the way to
    // tell it from an absent field.
    EXPECT_TRUE(back->Has("Nothing"));
    EXPECT_FALSE(back->GetString("Nothing").has_value());
    // An integer id and a text id of the same digits are different documents.
    items.Upsert(Item(DocumentId{int64_t{1}}, "n", 1));
    EXPECT_TRUE(items.FindById(DocumentId{int64_t{1}}).has_value());
    EXPECT_FALSE(items.FindById(DocumentId{std::string("1")}).has_value());
}

TEST(DocumentStore, FindOneTakesTheFirstMatchInInsertionOrderAndReplacingKeepsThePlace) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    Collection items = store->GetCollection(kGroupedItems);
    // The ids go in as z, a, m, so insertion order and id order disagree. A search that followed
    // the ids would return "a" first.
    items.Upsert(Item(DocumentId{std::string("z")}, "g", 1));
    items.Upsert(Item(DocumentId{std::string("a")}, "g", 1));
    items.Upsert(Item(DocumentId{std::string("m")}, "h", 1));
    // Replacing "z" must not move it behind "a".
    Document z = Item(DocumentId{std::string("z")}, "g", 1);
    // Marks the second version of "z", which lets the search below prove both that the new content
    // is returned and that the document kept its first place.
    z.Set("Extra", Value{std::string("second")});
    items.Upsert(z);

    const auto first = items.FindOne(Filter().Eq("Group", "g").Eq("Kind", 1));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Id(), (DocumentId{std::string("z")}));
    EXPECT_EQ(first->GetString("Extra"), "second");
    EXPECT_EQ(items.Count(Filter().Eq("Group", "g")), 2);
    EXPECT_EQ(items.Count(), 3);
    EXPECT_FALSE(items.FindOne(Filter().Eq("Group", "g").Eq("Kind", 2)).has_value());

    const auto all = items.Find();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Id(), (DocumentId{std::string("z")}));
    EXPECT_EQ(all[2].Id(), (DocumentId{std::string("m")}));
}

TEST(DocumentStore, NullFilterMatchesAbsentAndNullFieldsOnly) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    Collection items = store->GetCollection(kGroupedItems);
    // Kind is 1 in all four documents, so the Group condition alone decides. It meets a text, an
    // absent field, a null and an empty string in turn; only ids 2 and 3 match, as an empty string
    // is a value and is found by Eq instead.
    items.Upsert(Item(DocumentId{int64_t{1}}, "with", 1));
    Document absent(DocumentId{int64_t{2}});
    absent.Set("Kind", 1);
    items.Upsert(absent);
    Document null(DocumentId{int64_t{3}});
    null.Set("Group", Value{}).Set("Kind", 1);
    items.Upsert(null);
    Document empty(DocumentId{int64_t{4}});
    empty.Set("Group", Value{std::string()}).Set("Kind", 1);
    items.Upsert(empty);

    const auto matches = items.Find(Filter().IsNull("Group").Eq("Kind", 1));
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].Id(), (DocumentId{int64_t{2}}));
    EXPECT_EQ(matches[1].Id(), (DocumentId{int64_t{3}}));
    EXPECT_EQ(items.Count(Filter().Eq("Group", "")), 1);
}

TEST(DocumentStore, BoolFieldsFilterAsBools) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    Collection items = store->GetCollection(kGroupedItems);
    Document on(DocumentId{int64_t{1}});
    on.Set("Flag", Value{true});
    Document off(DocumentId{int64_t{2}});
    off.Set("Flag", Value{false});
    items.Upsert(on);
    items.Upsert(off);
    // Asking for false first is the telling case: a filter that ignored the value would return
    // document 1, the first inserted.
    EXPECT_EQ(items.FindOne(Filter().Eq("Flag", Value{false}))->Id(), (DocumentId{int64_t{2}}));
    EXPECT_EQ(items.FindOne(Filter().Eq("Flag", Value{true}))->GetBool("Flag"), true);
}

TEST(DocumentStore, RangeScanIsInclusiveAndOrderedById) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    Collection items = store->GetCollection(kGroupedItems);
    // In ASCII ';' comes directly after ':', so the range from "Prod:g:" to "Prod:g;" takes in
    // every id that starts with "Prod:g:". "Prod:g2:x" falls outside because '2' sorts before ':'.
    // Both bounds exist as ids themselves to show that they are included, and the mixed insertion
    // order shows that the result is sorted.
    for (const char* id : {"Prod:g:b", "Prod:g;", "Prod:g:a", "Prod:g2:x", "Prod:g:", "Prod:f:z", "Prod:g:a:c"}) {
        items.Upsert(Item(DocumentId{std::string(id)}, "g", 1));
    }
    const auto ids = items.FindIdsInRange(DocumentId{std::string("Prod:g:")}, DocumentId{std::string("Prod:g;")});
    const std::vector<DocumentId> expected{std::string("Prod:g:"), std::string("Prod:g:a"), std::string("Prod:g:a:c"),
                                           std::string("Prod:g:b"), std::string("Prod:g;")};
    EXPECT_EQ(ids, expected);
}

TEST(DocumentStore, InsertGeneratesIdsAndRefusesATakenOne) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    Collection items = store->GetCollection(kGroupedItems);
    // An existing id of 7 gives the generated id something to avoid: it must come out higher, and
    // differ from the id of the insert in between.
    items.Upsert(Item(DocumentId{int64_t{7}}, "g", 1));
    const DocumentId first = items.Insert(Item(DocumentId{int64_t{0}}, "g", 2));
    Document noId;
    noId.Set("Group", "g");
    const DocumentId generated = items.Insert(noId);
    ASSERT_TRUE(std::holds_alternative<int64_t>(generated));
    EXPECT_GT(std::get<int64_t>(generated), 7);
    EXPECT_NE(generated, first);
    EXPECT_EQ(items.Count(), 3);
    try {
        // Unlike Upsert, Insert does not replace a document that has the same id; it throws.
        items.Insert(Item(DocumentId{int64_t{7}}, "g", 1));
        FAIL() << "a taken id was inserted";
    } catch (const DocumentStoreError& error) {
        EXPECT_EQ(error.Code(), DocumentStoreErrorCode::Io);
    }
}

TEST(DocumentStore, TransactionsBeginOnceCommitAndRollBack) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    Collection items = store->GetCollection(kGroupedItems);
    // With no transaction open, both calls answer false instead of throwing, so a caller can tell
    // whether there was anything to end.
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->Rollback());

    ASSERT_TRUE(store->BeginTransaction());
    // A second begin is turned down without disturbing the first transaction, which is still open
    // and commits below.
    EXPECT_FALSE(store->BeginTransaction());
    EXPECT_TRUE(store->InTransaction());
    items.Upsert(Item(DocumentId{int64_t{1}}, "kept", 1));
    EXPECT_TRUE(store->Commit());
    EXPECT_FALSE(store->InTransaction());

    // The rollback has to undo two kinds of change: the replacement of document 1, which must read
    // "kept" again, and the new document 2, which must vanish so that the count returns to 1.
    ASSERT_TRUE(store->BeginTransaction());
    items.Upsert(Item(DocumentId{int64_t{1}}, "dropped", 1));
    items.Upsert(Item(DocumentId{int64_t{2}}, "dropped", 1));
    EXPECT_TRUE(store->Rollback());
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.FindById(DocumentId{int64_t{1}})->GetString("Group"), "kept");
}

TEST(DocumentStore, ClosingWithoutCommitKeepsTheOldContent) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    {
        auto store = DocumentStore::Open(path, ReadWrite("pw-one", JournalMode::Wal));
        // Written outside a transaction, so it is committed on its own and forms the old content
        // that must survive.
        store->GetCollection(kGroupedItems).Upsert(Item(DocumentId{int64_t{1}}, "old", 1));
        auto items = store->GetCollection(kGroupedItems);
        ASSERT_TRUE(store->BeginTransaction());
        items.Upsert(Item(DocumentId{int64_t{1}}, "new", 1));
        items.Upsert(Item(DocumentId{int64_t{2}}, "new", 1));
        // Closing in the middle of the transaction discards both writes. The Collection taken
        // earlier outlives the connection, and using it must throw rather than reach into a closed
        // database.
        store->Close();
        EXPECT_FALSE(store->IsOpen());
        EXPECT_THROW(items.Count(), DocumentStoreError);
    }
    auto store = DocumentStore::Open(path, ReadWrite("pw-one", JournalMode::Wal));
    auto items = store->GetCollection(kGroupedItems);
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.FindById(DocumentId{int64_t{1}})->GetString("Group"), "old");
}

TEST(DocumentStore, CheckpointEmptiesTheWriteAheadLog) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    // SQLite keeps the log beside the database, under the same name with "-wal" added.
    const auto wal = dir.Path() / "db-wal";
    auto store = DocumentStore::Open(path, ReadWrite("pw-one", JournalMode::Wal));
    store->GetCollection(kGroupedItems).Upsert(Item(DocumentId{int64_t{1}}, "g", 1));
    ASSERT_TRUE(std::filesystem::exists(wal));
    EXPECT_GT(std::filesystem::file_size(wal), 0u);
    store->Checkpoint();
    // A length of zero means the log was truncated. A checkpoint that only copies the pages back
    // can leave the file at its old size, so this checks more than the copying.
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    store->Close();
    // SQLite normally deletes the log when the last connection closes, so a missing file is as
    // good as an empty one.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0u);

    // With the log gone or empty, the document can come only from the main file, which proves that
    // the checkpoint moved it there.
    auto reopened = DocumentStore::Open(path, ReadOnly());
    EXPECT_EQ(reopened->GetCollection(kGroupedItems).Count(), 1);
}

TEST(DocumentStore, ReadOnlyStoreRefusesWritesAndReadsMissingCollectionsAsEmpty) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    {
        auto store = DocumentStore::Open(path, ReadWrite());
        store->GetCollection(kGroupedItems).Upsert(Item(DocumentId{int64_t{1}}, "g", 1));
    }
    auto store = DocumentStore::Open(path, ReadOnly());
    EXPECT_TRUE(store->IsReadOnly());
    Collection items = store->GetCollection(kGroupedItems);
    EXPECT_EQ(items.Count(), 1);
    try {
        items.Upsert(Item(DocumentId{int64_t{2}}, "g", 1));
        FAIL() << "wrote to a read-only store";
    } catch (const DocumentStoreError& error) {
        EXPECT_EQ(error.Code(), DocumentStoreErrorCode::ReadOnly);
    }
    // A read-only store cannot create the table for a new collection, so each kind of query must
    // answer with an empty result instead of an error about a missing table.
    Collection missing = store->GetCollection({"absent", {"Group"}});
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_FALSE(missing.FindOne(Filter().Eq("Group", "g")).has_value());
    EXPECT_TRUE(missing.FindIdsInRange(DocumentId{std::string("a")}, DocumentId{std::string("z")}).empty());
}

TEST(DocumentStore, MissingFileCannotBeOpenedReadOnlyOrWithoutCreate) {
    TempDir dir;
    EXPECT_EQ(CodeOfOpen(dir.Path() / "none", ReadOnly()), DocumentStoreErrorCode::CannotOpen);
    OpenOptions noCreate = ReadWrite();
    noCreate.CreateIfMissing = false;
    EXPECT_EQ(CodeOfOpen(dir.Path() / "none", noCreate), DocumentStoreErrorCode::CannotOpen);
    // Neither failed attempt may leave a file behind; an empty one would make a later open without
    // create behave differently.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "none"));
}

TEST(DocumentStore, WrongOrMissingPasswordIsNotADatabase) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    {
        auto store = DocumentStore::Open(path, ReadWrite("right"));
        store->GetCollection(kGroupedItems).Upsert(Item(DocumentId{std::string("secret-id")}, "visible-text", 1));
    }
    // With the wrong key the first page does not decrypt to a database header, so the file looks
    // like one that was never a database.
    EXPECT_EQ(CodeOfOpen(path, ReadWrite("wrong")), DocumentStoreErrorCode::NotADatabase);
    EXPECT_EQ(CodeOfOpen(path, ReadOnly("wrong")), DocumentStoreErrorCode::NotADatabase);
    EXPECT_EQ(CodeOfOpen(path, ReadOnly("")), DocumentStoreErrorCode::NotADatabase);
    // The content is encrypted on disk.
    const auto bytes = testsupport::ReadFileBytes(path);
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_EQ(raw.find("visible-text"), std::string::npos);
    // A plain SQLite file begins with this text, so its absence shows that the header is encrypted
    // along with the content.
    EXPECT_EQ(raw.find("SQLite format"), std::string::npos);
    // And the right password still opens it.
    EXPECT_EQ(DocumentStore::Open(path, ReadOnly("right"))->GetCollection(kGroupedItems).Count(), 1);
}

// A database's page key comes from its passphrase whichever side derives it: one the library
// keyed itself at creation opens with the key derived here, for every kind of passphrase, and a
// key given in raw form goes to the library unchanged.
TEST(DocumentStore, AnExistingDatabaseOpensWithTheKeyDerivedFromItsPassphrase) {
    TempDir dir;
    // Covers a short passphrase, one of 80 characters, one with both quote characters, which must
    // survive any quoting on the way to the library, and one with bytes outside ASCII.
    const std::string passwords[] = {"right", std::string(80, 'p'), "quote ' and \" double", "\xc3\xa9t\xc3\xa9"};
    int n = 0;
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password);
        const auto path = dir.Path() / ("db" + std::to_string(n++));
        // The temporary store closes at the end of the statement, so the opens that follow meet an
        // existing file and not one being created.
        DocumentStore::Open(path, ReadWrite(password))->GetCollection(kGroupedItems).Upsert(Item(DocumentId{int64_t{7}}, "g", 3));
        EXPECT_EQ(DocumentStore::Open(path, ReadOnly(password))->GetCollection(kGroupedItems).Count(), 1);
        auto writable = DocumentStore::Open(path, ReadWrite(password));
        writable->GetCollection(kGroupedItems).Upsert(Item(DocumentId{int64_t{8}}, "g", 4));
        // Counts the document from creation together with the one just added, so the derived key
        // has to serve for writing as well as reading.
        EXPECT_EQ(writable->GetCollection(kGroupedItems).Count(), 2);
        // For the 80-character passphrase this also shows that its end is not cut off: one more
        // character at the tail must give a different key.
        EXPECT_EQ(CodeOfOpen(path, ReadOnly(password + "x")), DocumentStoreErrorCode::NotADatabase);
    }
    // The raw form is x'...' around 64 hexadecimal digits, which make 32 bytes of key.
    const std::string raw = "x'" + std::string(64, 'a') + "'";
    const auto rawPath = dir.Path() / "raw";
    DocumentStore::Open(rawPath, ReadWrite(raw))->GetCollection(kGroupedItems).Upsert(Item(DocumentId{int64_t{1}}, "g", 1));
    EXPECT_EQ(DocumentStore::Open(rawPath, ReadOnly(raw))->GetCollection(kGroupedItems).Count(), 1);
}

// The page cipher readied on another thread while an open derives its key on two: the open
// reads the same documents, a wrong passphrase still fails, and a store written afterwards
// reads back as written.
TEST(DocumentStore, ACipherReadiedWhileTheKeyIsDerivedChangesNothingAnOpenReads) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    {
        auto store = DocumentStore::Open(path, ReadWrite("right"));
        auto items = store->GetCollection(kGroupedItems);
        items.Upsert(Item(DocumentId{int64_t{1}}, "alpha", 11));
        items.Upsert(Item(DocumentId{std::string("two")}, "beta", -2));
    }
    // Opens the file while another thread readies the cipher, and returns the store with an error
    // code. The code means something only when the store is null; after a successful open it keeps
    // its starting value.
    const auto openWhileReadied = [&](const std::string& password) {
        OpenOptions options = ReadOnly(password);
        options.DeriveKeyOnTwoThreads = true;
        std::thread readier([] {
            // Repeating the call makes it likelier that some of the work overlaps with the key
            // derivation, and shows that readying more than once is allowed.
            for (int i = 0; i < 3; ++i) DocumentStore::PrepareCipher();
        });
        std::unique_ptr<DocumentStore> store;
        DocumentStoreErrorCode code = DocumentStoreErrorCode::Io;
        try {
            store = DocumentStore::Open(path, options);
        } catch (const DocumentStoreError& error) {
            code = error.Code();
        }
        // Runs after a failed open too, because the error is caught above. Destroying a thread
        // that is still joinable would end the process.
        readier.join();
        return std::make_pair(std::move(store), code);
    };
    auto [store, code] = openWhileReadied("right");
    ASSERT_NE(store, nullptr);
    auto items = store->GetCollection(kGroupedItems);
    EXPECT_EQ(items.Count(), 2);
    const auto first = items.FindById(DocumentId{int64_t{1}});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->GetString("Group"), "alpha");
    EXPECT_EQ(first->GetInt("Kind"), 11);
    const auto second = items.FindById(DocumentId{std::string("two")});
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->GetInt("Kind"), -2);
    EXPECT_EQ(openWhileReadied("wrong").second, DocumentStoreErrorCode::NotADatabase);
    // Readies the cipher again while the first store is still open, then writes and reads a new
    // file to show that later stores are unaffected.
    DocumentStore::PrepareCipher();
    const auto later = dir.Path() / "later";
    DocumentStore::Open(later, ReadWrite("other"))->GetCollection(kGroupedItems).Upsert(Item(DocumentId{int64_t{5}}, "g", 5));
    EXPECT_EQ(DocumentStore::Open(later, ReadOnly("other"))->GetCollection(kGroupedItems).FindById(DocumentId{int64_t{5}})->GetInt("Kind"), 5);
}

TEST(DocumentStore, ErrorMessagesNeverCarryThePassword) {
    TempDir dir;
    const auto path = dir.Path() / "db";
    DocumentStore::Open(path, ReadWrite("first-password"))->GetCollection(kGroupedItems);
    try {
        // The open fails because the file was created under the other password. Neither text may
        // appear in the message, and both are unusual enough not to turn up there by chance.
        DocumentStore::Open(path, ReadWrite("Zq9-unlikely-pass"))->GetCollection(kGroupedItems);
        FAIL();
    } catch (const DocumentStoreError& error) {
        EXPECT_EQ(std::string(error.what()).find("Zq9-unlikely-pass"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("first-password"), std::string::npos);
    }
}

TEST(DocumentStore, DamagedFilesFailToOpen) {
    TempDir dir;
    // Not a database at all.
    const auto garbage = dir.Path() / "garbage";
    {
        std::ofstream out(garbage, std::ios::binary);
        for (int i = 0; i < 8192; ++i) {
            // A fixed pattern rather than random bytes, so each run sees the same file: it starts
            // with 7 and then 138, and repeats every 256 bytes.
            out.put(static_cast<char>((i * 131 + 7) & 0xff));
        }
    }
    EXPECT_EQ(CodeOfOpen(garbage, ReadWrite()), DocumentStoreErrorCode::NotADatabase);

    // A real encrypted database with one page overwritten: the integrity check finds it.
    const auto damaged = dir.Path() / "damaged";
    {
        auto store = DocumentStore::Open(damaged, ReadWrite());
        auto items = store->GetCollection(kGroupedItems);
        // 40 documents of 2000 bytes carry 80,000 bytes of data, so the file reaches well beyond
        // the place that is overwritten next.
        for (int i = 0; i < 40; ++i) {
            Document d = Item(DocumentId{int64_t{i}}, "g", i);
            d.Set("Data", Value{Bytes(2000, static_cast<uint8_t>(i))});
            items.Upsert(d);
        }
    }
    {
        // Opening for both reading and writing keeps the existing content, whereas out alone would
        // truncate the file. The junk covers bytes 3172 to 3771. The store above has to be closed
        // first, so that nothing is written over the damage.
        std::fstream io(damaged, std::ios::binary | std::ios::in | std::ios::out);
        io.seekp(3 * 1024 + 100);
        const std::string junk(600, 'X');
        io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    OpenOptions verify = ReadWrite();
    verify.VerifyIntegrity = true;
    const DocumentStoreErrorCode code = CodeOfOpen(damaged, verify);
    // Which code comes back depends on the check that notices the damage first, so either one
    // passes.
    EXPECT_TRUE(code == DocumentStoreErrorCode::Corrupt || code == DocumentStoreErrorCode::NotADatabase)
        << DocumentStoreErrorCodeName(code);

    // A truncated file is damaged too.
    const auto truncated = dir.Path() / "truncated";
    std::filesystem::copy_file(damaged, truncated);
    // 700 bytes end before the junk at 3172, so the missing remainder is the only damage in this
    // copy. It is also no multiple of a SQLite page size, the smallest of which is 512.
    std::filesystem::resize_file(truncated, 700);
    const DocumentStoreErrorCode truncatedCode = CodeOfOpen(truncated, verify);
    EXPECT_TRUE(truncatedCode == DocumentStoreErrorCode::Corrupt ||
                truncatedCode == DocumentStoreErrorCode::NotADatabase)
        << DocumentStoreErrorCodeName(truncatedCode);
}

TEST(DocumentStore, ExistingCollectionLackingADeclaredFieldIsASchemaMismatch) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    // Creates the collection with Group alone. The wider schema that follows is refused, so
    // declaring a new field does not alter a collection that already exists.
    store->GetCollection({"items", {"Group"}});
    try {
        store->GetCollection({"items", {"Group", "Kind"}});
        FAIL();
    } catch (const DocumentStoreError& error) {
        EXPECT_EQ(error.Code(), DocumentStoreErrorCode::SchemaMismatch);
    }
}

TEST(DocumentStore, FilterOnAFieldThatIsNoQueryFieldIsRefused) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    auto items = store->GetCollection(kGroupedItems);
    try {
        // The refusal does not depend on content: the collection is empty here, yet the query
        // throws instead of reporting no match.
        items.FindOne(Filter().Eq("Ratio", Value{1.0}));
        FAIL();
    } catch (const DocumentStoreError& error) {
        EXPECT_EQ(error.Code(), DocumentStoreErrorCode::InvalidArgument);
    }
}

struct NameCase {
    const char* Name;
    bool Valid;
};

class CollectionNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CollectionNames, OnlyPlainIdentifiersReachSql) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    const NameCase& c = GetParam();
    EXPECT_EQ(IsValidIdentifier(c.Name), c.Valid);
    // Each name is tried as a collection and as a field, because both become identifiers in SQL
    // text, where a bound parameter cannot stand in for them.
    for (const CollectionSchema& schema : {CollectionSchema{c.Name, {}}, CollectionSchema{"ok", {c.Name}}}) {
        if (c.Valid) {
            EXPECT_NO_THROW(store->GetCollection(schema).Count());
        } else {
            // The error must come from GetCollection itself, before any query is made, so Count is
            // not called here.
            try {
                store->GetCollection(schema);
                ADD_FAILURE() << "accepted " << c.Name;
            } catch (const DocumentStoreError& error) {
                EXPECT_EQ(error.Code(), DocumentStoreErrorCode::InvalidArgument);
            }
        }
    }
}

// Valid names start with an ASCII letter and go on with letters, digits or underscores. The
// sqlite_ prefix is refused in either case because SQLite reserves it for its own tables. The last
// two names have 64 and 65 characters and mark the greatest length allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionNames,
    ::testing::Values(NameCase{"specinfo", true}, NameCase{"rt_spec_info", true}, NameCase{"Group", true},
                      NameCase{"A1_b", true}, NameCase{"", false}, NameCase{"1abc", false},
                      NameCase{"_x", false}, NameCase{"a-b", false}, NameCase{"a b", false},
                      NameCase{"x\"; DROP TABLE items; --", false}, NameCase{"sqlite_master", false},
                      NameCase{"SQLITE_x", false}, NameCase{"n\xc3\xa4me", false},
                      NameCase{"a123456789012345678901234567890123456789012345678901234567890123", true},
                      NameCase{"a1234567890123456789012345678901234567890123456789012345678901234", false}));

TEST(DocumentStore, TextFromDataIsStoredVerbatimAndNeverExecuted) {
    TempDir dir;
    auto store = DocumentStore::Open(dir.Path() / "db", ReadWrite());
    auto items = store->GetCollection(kGroupedItems);
    // The same text serves as id, field value, filter value and both range bounds. If any of them
    // were pasted into a statement, the quote would end the literal early; the final count shows
    // that the table is still there.
    const std::string hostile = "x'); DROP TABLE items; --";
    items.Upsert(Item(DocumentId{hostile}, hostile, 1));
    EXPECT_EQ(items.FindOne(Filter().Eq("Group", Value{hostile}))->Id(), (DocumentId{hostile}));
    EXPECT_EQ(items.FindIdsInRange(DocumentId{hostile}, DocumentId{hostile}).size(), 1u);
    EXPECT_EQ(store->GetCollection(kGroupedItems).Count(), 1);
}

}  // namespace
}  // namespace cb::platform::io
