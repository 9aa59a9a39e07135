/*
 * Save encodes a payload under a key taken from the file name and writes it atomically. Load
 * reverses this, lets the caller's reader judge the payload, and moves a rejected file aside;
 * damage and reader refusals meet in one error text, where empty means accepted.
 */
#include "managers/save/LocalData.h"

#include <string_view>

#include "managers/save/KeyHash.h"
#include "managers/save/CryptoStream.h"
#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/IFileSystem.h"

namespace cb::managers {

bool LocalData::Save(const std::filesystem::path& path, std::span<const uint8_t> payload) {
    const std::string file = CryptoStream::Encode(payload, FileKey(path.string()));
    if (!platform::engine::AtomicFile::Write(fs_, path, file)) {
        log::Error("[LocalData] 저장 실패: " + path.string());
        return false;
    }
    return true;
}

LocalData::LoadStatus LocalData::Load(const std::filesystem::path& path, const Reader& read) {
    if (!fs_.Exists(path)) return LoadStatus::Missing;
    const std::optional<std::string> file = fs_.ReadFile(path);
    std::string error;
    if (!file) {
        // Unreadable now is not proof of damage: leave it where it is.
        log::Error("[LocalData] 읽기 실패: " + path.string());
        return LoadStatus::Refused;
    }
    auto payload = CryptoStream::Decode(*file, FileKey(path.string()));
    if (!payload.Ok()) {
        error = payload.Error;
    } else {
        try {
            // Without a reader, a payload that passes the checksum is accepted as it is.
            error = read ? read(payload.Value) : std::string();
        } catch (const std::exception& e) {
            // A throwing reader counts as a refusal, so the exception does not leave Load.
            error = e.what();
        }
    }
    if (error.empty()) return LoadStatus::Loaded;
    log::Error("[LocalData] " + path.string() + ": " + error);
    SetAside(path);
    return LoadStatus::Refused;
}

void LocalData::SetAside(const std::filesystem::path& path) {
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        // The scrambling key comes from the file name, so decoding a renamed file needs the key of
        // its original name.
        aside += std::string(SetAsideSuffix) + std::to_string(n);
        // Earlier copies are kept: with .corrupt-1 present, the next goes to .corrupt-2, up to
        // 999.
        if (fs_.Exists(aside)) continue;
        if (fs_.Rename(path, aside) && fs_.SyncDirectory(path.parent_path())) {
            lastSetAside_ = aside;
            log::Warning("[LocalData] 손상된 파일을 보관했습니다: " + aside.string());
        } else {
            log::Error("[LocalData] 손상된 파일을 옮기지 못했습니다: " + path.string());
        }
        return;
    }
    log::Error("[LocalData] 손상된 파일을 옮길 자리가 없습니다: " + path.string());
}

bool LocalData::Delete(const std::filesystem::path& path) {
    if (!fs_.Exists(path)) return true;
    // The folder is synced too, so that the removal itself survives a crash.
    if (fs_.Remove(path) && fs_.SyncDirectory(path.parent_path())) return true;
    log::Error("[LocalData] 삭제 실패: " + path.string());
    return false;
}

bool LocalData::Exists(const std::filesystem::path& path) { return fs_.Exists(path); }

}  // namespace cb::managers
