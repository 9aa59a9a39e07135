#pragma once
// Opens the shipped table database. The packaged file "specdata" is copied into
// <persistent data>/streaming/specdata when the copy is missing or the preference
// "SpecDbCopiedVersion_specdata" differs from the app version; the copy is opened read-only.
// - The copy is also made again when the packaged file is not the one copied (its SHA-256 against
//   "SpecDbCopiedDigest_specdata"): a phone gets new tables only with a new app version, but a
//   development build ships many table versions under one app version, and its old copy must not
//   shadow them. A package that cannot be read leaves a copy that opens in use.
//
// - The copy is atomic (temporary file, then rename), so a crash never leaves half a file.
// - The marker is written only after the copy has opened with the password, so a copy that
//   cannot be opened is made again at the next start.
// - A copy that exists but does not open is copied again once.
// - A failure (packaged file missing or unreadable, copy unopenable) is remembered for the
//   life of the loader: later requests answer none at once, without reading the package again
//   and without a log line each time.
// - A copy that opens but from which the tables cannot be loaded (truncated to an empty
//   database, damaged content) is replaced from the package once, on the caller's request
//   (ReplaceCopy); the package is read at most once in the loader's life for it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/IPreferences.h"
#include "platform/io/Collection.h"
#include "platform/io/DocumentStore.h"

namespace cb::tables {

class StreamingDbLoader {
public:
    // packagePath: the folder of the app package's read-only files; persistentDataPath: the
    // app's writable data folder; appVersion: the application version text; keyOnTwoThreads:
    // the process runs several threads anyway, so the database's key may be derived on two,
    // and the package's digest read meanwhile.
    StreamingDbLoader(std::filesystem::path packagePath, std::filesystem::path persistentDataPath,
                      std::string appVersion, IPreferences& preferences, bool keyOnTwoThreads = false);
    ~StreamingDbLoader();

    // The collections of the shipped database, or none when it cannot be made available. The
    // password counts only for the request that opens the file.
    std::optional<platform::io::Collection> GetSpecCollection(const std::string& password);
    std::optional<platform::io::Collection> GetSpecBinaryCollection(const std::string& password);
    std::optional<platform::io::Collection> GetSpecMsgPackCollection(const std::string& password);
    std::optional<platform::io::Collection> GetSpecMsgPackBinaryCollection(const std::string& password);
    std::optional<platform::io::Collection> GetLevelDataCollection(const std::string& password);
    std::optional<platform::io::Collection> GetLevelDataBinaryCollection(const std::string& password);

    // Makes the shipped database available (copied when it must be, and opened) ahead of the
    // first request, exactly as that request would; true when it is open. A later request uses
    // what this opened, or after a failure answers as the failed open left it.
    bool Open(const std::string& password);

    // Copies the package over the copy and opens it again, for a copy that opened but could not
    // be loaded. Not when the package was already copied or tried in this loader's life (the
    // package itself is then at fault, or missing): false without trying. One warning line when
    // it copies; false when the copy or the open fails.
    bool ReplaceCopy(const std::string& password);

    std::filesystem::path CopyPath() const;
    std::string MarkerKey() const;
    std::string DigestKey() const;
    // The open database, or nullptr.
    platform::io::DocumentStore* Database() const { return db_.get(); }

private:
    std::optional<platform::io::Collection> Get(const platform::io::CollectionSchema& schema, const std::string& password);
    platform::io::DocumentStore* LoadReadOnly(const std::string& password);
    bool NeedsCopy() const;
    bool TryCopyStreamingAssetTo(const std::filesystem::path& destination);
    // The copy of this version is there (its digest may still differ from the package's).
    bool CopyIsOfThisVersion() const;
    // Opens the copy while the package's digest is checked, where the process runs threads
    // anyway: true when the copy proved current (db_ is then the open, or none when it failed),
    // false when the copy must be checked and opened in order (db_ left none).
    bool OpenWhileCheckingDigest(const std::string& password);
    // The opened copy, or none with the reason logged (or given in error, when asked).
    std::unique_ptr<platform::io::DocumentStore> TryOpen(const std::string& password, std::string* error = nullptr);
    void MarkCopied();
    // The packaged file's SHA-256 in hex, or empty when it cannot be read.
    std::string PackageDigest() const;

    std::filesystem::path packagePath_;
    std::filesystem::path persistentDataPath_;
    std::string appVersion_;
    IPreferences& preferences_;
    std::unique_ptr<platform::io::DocumentStore> db_;
    bool failed_ = false;
    // The digest of what the last copy of this loader's life copied.
    std::string copiedDigest_;
    bool packageCopyTried_ = false;  // the package was copied (or tried) in this loader's life
    bool keyOnTwoThreads_ = false;
};

}  // namespace cb::tables
