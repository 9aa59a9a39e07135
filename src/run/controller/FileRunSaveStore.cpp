/*
 * Keeps the run save in one file and refuses stale writes by a sequence number held in memory,
 * which advances only after a successful write, so a failed save can be retried with the same
 * number.
 */
#include "run/controller/FileRunSaveStore.h"

#include <utility>

#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/IFileSystem.h"

namespace cb::run {

FileRunSaveStore::FileRunSaveStore(platform::engine::IFileSystem& files, std::filesystem::path path)
    : files_(files), path_(std::move(path)) {}

bool FileRunSaveStore::Save(const std::string& text, int64_t sequence, const std::string&) {
    // Equal numbers are refused too: once 7 is kept, 6 and 7 fail and 8 passes.
    if (sequence_ >= 0 && sequence <= sequence_) {
        log::Warning("[FileRunSaveStore] an older run save (" + std::to_string(sequence) + ") did not replace the newer one (" +
                     std::to_string(sequence_) + ")");
        return false;
    }
    if (path_.has_parent_path() && !files_.CreateDirectories(path_.parent_path())) {
        log::Error("[FileRunSaveStore] the folder of " + path_.string() + " cannot be made: the run save was not kept");
        return false;
    }
    if (!platform::engine::AtomicFile::Write(files_, path_, text)) return false;
    sequence_ = sequence;
    return true;
}

// Leaves sequence_ untouched, so loading alone never blocks a later save.
std::optional<std::string> FileRunSaveStore::Load() const {
    if (!files_.Exists(path_)) return std::nullopt;
    return files_.ReadFile(path_);
}

void FileRunSaveStore::Delete() {
    if (files_.Exists(path_) && !files_.Remove(path_)) log::Error("[FileRunSaveStore] " + path_.string() + " cannot be removed");
    // Back to -1, or a next run counting from a low number would be refused as older.
    sequence_ = -1;
}

}  // namespace cb::run
