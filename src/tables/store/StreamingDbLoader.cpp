/*
 * Makes the packaged table database available through a writable-folder copy and hands out its
 * collections. The collection getters go through Get to LoadReadOnly, which opens the copy on the
 * first request and keeps either the open database or the failure for later ones. Whether a copy
 * is current is decided from the version marker and the package digest in the preferences, both
 * written after a fresh copy has opened. The members carry no lock, so calls on one loader must
 * not overlap.
 */
#include "tables/store/StreamingDbLoader.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <system_error>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/io/DocumentStoreError.h"
#include "platform/io/Hex.h"
#include "platform/io/Sha256.h"
#include "tables/store/ShippedSpecRecords.h"
#include "tables/store/DBSpecInfoConst.h"

namespace cb::tables {
namespace {

// The rest of an open file, read a large piece at a time straight into the buffer (reading it a
// character at a time was most of the cost of checking the package at each start).
std::vector<uint8_t> ReadRest(std::ifstream& in) {
    // 65,536 bytes a piece. A file of 100,000 bytes takes two reads, 65,536 and then 34,464, and
    // the short second one ends the loop.
    constexpr std::streamsize kPiece = std::streamsize{1} << 16;
    std::vector<uint8_t> bytes;
    for (;;) {
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(kPiece));
        const std::streamsize got = in.rdbuf()->sgetn(reinterpret_cast<char*>(bytes.data() + at), kPiece);
        // Cuts the buffer back to what arrived, so no zero padding enters the digest or the copy.
        // The clamp keeps a negative count from becoming a huge size.
        bytes.resize(at + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
        // A file of exactly one piece needs a second read, which gets 0 bytes and ends here.
        if (got < kPiece) return bytes;
    }
}

}  // namespace

// Touches no file and only stores its arguments. The preferences are held by reference and must
// outlive the loader.
StreamingDbLoader::StreamingDbLoader(std::filesystem::path packagePath, std::filesystem::path persistentDataPath,
                                     std::string appVersion, IPreferences& preferences, bool keyOnTwoThreads)
    : packagePath_(std::move(packagePath)),
      persistentDataPath_(std::move(persistentDataPath)),
      appVersion_(std::move(appVersion)),
      preferences_(preferences),
      keyOnTwoThreads_(keyOnTwoThreads) {}

StreamingDbLoader::~StreamingDbLoader() = default;

std::filesystem::path StreamingDbLoader::CopyPath() const {
    return persistentDataPath_ / DBSpecInfoConst::DBStreamingCopySubDir / DBSpecInfoConst::DBSpecFileName;
}

// SpecDbCopyGuard composes this same key to drop the marker, so the two must change together.
std::string StreamingDbLoader::MarkerKey() const {
    return std::string(DBSpecInfoConst::CopiedVersionKeyPrefix) + std::string(DBSpecInfoConst::DBSpecFileName);
}

std::string StreamingDbLoader::DigestKey() const {
    return std::string(DBSpecInfoConst::CopiedDigestKeyPrefix) + std::string(DBSpecInfoConst::DBSpecFileName);
}

std::optional<platform::io::Collection> StreamingDbLoader::GetSpecCollection(const std::string& password) {
    return Get(DBSpecInfo::Schema(), password);
}
std::optional<platform::io::Collection> StreamingDbLoader::GetSpecBinaryCollection(const std::string& password) {
    return Get(DBSpecBinary::Schema(), password);
}
std::optional<platform::io::Collection> StreamingDbLoader::GetSpecMsgPackCollection(const std::string& password) {
    return Get(DBSpecGameMsgPackInfo::Schema(), password);
}
std::optional<platform::io::Collection> StreamingDbLoader::GetSpecMsgPackBinaryCollection(const std::string& password) {
    return Get(DBSpecGameMsgPackBinary::Schema(), password);
}
std::optional<platform::io::Collection> StreamingDbLoader::GetLevelDataCollection(const std::string& password) {
    return Get(DBLevelDataInfo::Schema(), password);
}
std::optional<platform::io::Collection> StreamingDbLoader::GetLevelDataBinaryCollection(const std::string& password) {
    return Get(DBLevelDataBinary::Schema(), password);
}

bool StreamingDbLoader::Open(const std::string& password) { return LoadReadOnly(password) != nullptr; }

// A collection that cannot be had is logged and answered with none, but failed_ stays unset, so
// the database remains open for the other collections.
std::optional<platform::io::Collection> StreamingDbLoader::Get(const platform::io::CollectionSchema& schema, const std::string& password) {
    platform::io::DocumentStore* db = LoadReadOnly(password);
    if (db == nullptr) {
        return std::nullopt;
    }
    try {
        return db->GetCollection(schema);
    } catch (const platform::io::DocumentStoreError& error) {
        cb::log::Error("[StreamingDbLoader] The shipped table database has no usable collection " + schema.Name +
                       ": " + error.what());
        return std::nullopt;
    }
}

// The cheap checks come first: with marker "1.0" and app version "1.1" the answer is true before
// the package is read and hashed.
bool StreamingDbLoader::NeedsCopy() const {
    std::error_code ec;
    // With the error code overload a failing check does not throw. It counts as a missing copy,
    // which is then made again.
    if (!std::filesystem::exists(CopyPath(), ec)) {
        return true;
    }
    if (preferences_.GetString(MarkerKey(), "") != appVersion_) {
        return true;
    }
    const std::string package = PackageDigest();
    // The recorded digest is that of the package bytes last copied, so a difference means the
    // package has changed since. An empty digest, from a package that could not be opened, does
    // not force a copy.
    return !package.empty() && package != preferences_.GetString(DigestKey(), "");
}

bool StreamingDbLoader::CopyIsOfThisVersion() const {
    std::error_code ec;
    return std::filesystem::exists(CopyPath(), ec) && preferences_.GetString(MarkerKey(), "") == appVersion_;
}

bool StreamingDbLoader::OpenWhileCheckingDigest(const std::string& password) {
    // Only where the process runs several threads anyway, and only for a copy of this version
    // (a missing or older one is copied first, with no digest to read).
    if (!keyOnTwoThreads_ || !CopyIsOfThisVersion()) return false;
    // The package's digest is read on a thread of its own while the copy is opened: the key's
    // derivation is most of an open, and the copy is nearly always current. A stale copy opened
    // meanwhile is closed unread, then copied again and opened, as in order.
    std::future<std::string> digest;
    // The task reads members through this, so the loader must outlive it. That holds even if the
    // open below throws, because the destructor of a future from std::async waits for the task.
    try {
        digest = std::async(std::launch::async, [this] {
            std::string package = PackageDigest();
            // Still well inside the key's derivation: the page cipher's set-up is done here too,
            // off the open's path.
            platform::io::DocumentStore::PrepareCipher();
            return package;
        });
    } catch (const std::system_error&) {
        return false;  // no thread: the digest first, then the open
    }
    std::string openError;
    // The failure text is held back here, because a stale copy that does not open is about to be
    // replaced and its error would only mislead.
    std::unique_ptr<platform::io::DocumentStore> db = TryOpen(password, &openError);
    // Waits for the task, so from here on this thread is again the only one using the loader.
    const std::string package = digest.get();
    if (!package.empty() && package != preferences_.GetString(DigestKey(), "")) return false;  // stale: dropped unread
    // A current copy that does not open is reported as the open in order reports it.
    if (!db) cb::log::Error(openError);
    // May store null. The result is still true, since the copy is current, and LoadReadOnly then
    // goes on to its one repeated copy.
    db_ = std::move(db);
    return true;
}

std::string StreamingDbLoader::PackageDigest() const {
    std::ifstream in(packagePath_ / DBSpecInfoConst::DBSpecFileName, std::ios::binary);
    if (!in) {
        return {};
    }
    const std::vector<uint8_t> bytes = ReadRest(in);
    if (in.bad()) {
        return {};
    }
    return platform::io::Hex::EncodeLower(platform::io::Sha256::Hash(bytes));
}

// Each request ends in one of two lasting states, db_ set or failed_ set, and both are answered at
// once from then on. While db_ is open the password is not looked at.
platform::io::DocumentStore* StreamingDbLoader::LoadReadOnly(const std::string& password) {
    if (db_) {
        return db_.get();
    }
    if (failed_) {
        return nullptr;
    }
    bool copied = false;
    // False leaves db_ empty, so the steps in order below start afresh, including their own
    // reading of the digest.
    if (!OpenWhileCheckingDigest(password)) {
        if (NeedsCopy()) {
            if (!TryCopyStreamingAssetTo(CopyPath())) {
                failed_ = true;
                return nullptr;
            }
            copied = true;
        }
        db_ = TryOpen(password);
    }
    // Skipped when this call has already copied: the same package would only give the same file
    // again. A copy that fails here falls through to the failure below.
    if (!db_ && !copied) {
        // The copy may have been damaged since it was made: copy it once more.
        if (TryCopyStreamingAssetTo(CopyPath())) {
            copied = true;
            db_ = TryOpen(password);
        }
    }
    if (!db_) {
        failed_ = true;
        return nullptr;
    }
    // Only a copy that has opened gets this far, so one that never opens leaves the old marker and
    // digest in place.
    if (copied) {
        MarkCopied();
    }
    return db_.get();
}

bool StreamingDbLoader::ReplaceCopy(const std::string& password) {
    // LoadReadOnly's own copies set this flag too, so a copy made earlier in this run is not
    // repeated here.
    if (packageCopyTried_) {
        return false;
    }
    cb::log::Warning("[StreamingDbLoader] The game tables could not be loaded from the copy of the shipped table "
                     "database: copying it again from the package");
    // Closes the old database before its file is replaced. A pointer obtained earlier from
    // Database() is no longer valid after this.
    db_.reset();
    // Set in advance so that both early returns below leave the failure remembered. It is cleared
    // only once the new copy is open.
    failed_ = true;
    if (!TryCopyStreamingAssetTo(CopyPath())) {
        return false;
    }
    db_ = TryOpen(password);
    if (!db_) {
        return false;
    }
    failed_ = false;
    MarkCopied();
    return true;
}

// Only DocumentStoreError becomes a null result; other exceptions pass through to the caller.
std::unique_ptr<platform::io::DocumentStore> StreamingDbLoader::TryOpen(const std::string& password, std::string* error) {
    try {
        platform::io::OpenOptions options;
        options.ReadOnly = true;
        options.Password = password;
        options.DeriveKeyOnTwoThreads = keyOnTwoThreads_;
        return platform::io::DocumentStore::Open(CopyPath(), std::move(options));
    } catch (const platform::io::DocumentStoreError& failure) {
        std::string message = std::string("[StreamingDbLoader] Opening the shipped table database failed: ") + failure.what();
        if (error) {
            *error = std::move(message);
        } else {
            cb::log::Error(message);
        }
        return nullptr;
    }
}

bool StreamingDbLoader::TryCopyStreamingAssetTo(const std::filesystem::path& destination) {
    // Set before the first step that can fail, so a missing package counts as tried and
    // ReplaceCopy will not go back to it.
    packageCopyTried_ = true;
    const std::filesystem::path source = packagePath_ / DBSpecInfoConst::DBSpecFileName;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        cb::log::Error("[StreamingDbLoader] Reading the packaged table database failed: cannot open " +
                       source.filename().string());
        return false;
    }
    const std::vector<uint8_t> bytes = ReadRest(in);
    if (in.bad()) {
        cb::log::Error("[StreamingDbLoader] Reading the packaged table database failed: read error");
        return false;
    }
    // Hashes the very bytes written below, so the digest recorded later describes this copy even
    // if the package file changes meanwhile.
    copiedDigest_ = platform::io::Hex::EncodeLower(platform::io::Sha256::Hash(bytes));
    std::string error;
    platform::engine::PosixFileSystem files;
    if (!files.CreateDirectories(destination.parent_path())) {
        error = "cannot create the folder";
    } else if (platform::engine::AtomicFile::Write(files, destination,
                                                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
        return true;
    }
    cb::log::Error("[StreamingDbLoader] Copying the shipped table database into " + destination.parent_path().string() + " failed: " + error);
    return false;
}

// Relies on copiedDigest_ from the latest copy, so it may only follow a successful
// TryCopyStreamingAssetTo. Version and digest are set together, since NeedsCopy asks for another
// copy when either differs.
void StreamingDbLoader::MarkCopied() {
    preferences_.SetString(MarkerKey(), appVersion_);
    preferences_.SetString(DigestKey(), copiedDigest_);
    preferences_.Save();
}

}  // namespace cb::tables
