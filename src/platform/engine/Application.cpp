/*
 * Supplies the build id, the device identifier, the preferences and the packaged files. The
 * constructor makes the data folder before it creates the preferences that live there. The device
 * identifier is read from that folder on first use, or generated and stored there, and then cached
 * in deviceId_. Package reads and existence checks both go through PackageFilePath, so a refused
 * path never reaches the file system.
 */
#include "platform/engine/Application.h"

#include <elf.h>
#include <fmt/format.h>
#include <link.h>

#include <cstring>
#include <random>

#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"

namespace cb::platform::engine {

namespace {
// Accepts exactly the form DeviceIdentifier generates; uppercase digits count as damage and lead
// to a new identifier.
bool IsDeviceId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The GNU build id note among the program's note segments.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
        const unsigned char* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            // Name and descriptor are each padded to a multiple of 4 bytes: 20 bytes take (20 + 3)
            // & ~3 = 20, while 21 take 24.
            const unsigned char* desc = name + ((note.n_namesz + 3u) & ~3u);
            const unsigned char* next = desc + ((note.n_descsz + 3u) & ~3u);
            // Checked before name and desc are read, so a note that runs past the segment ends the
            // walk of that segment.
            if (next > end) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                for (ElfW(Word) b = 0; b < note.n_descsz; ++b) id += fmt::format("{:02x}", desc[b]);
                return 1;
            }
            at = next;
        }
    }
    // The first object visited is the program itself: the libraries' ids are not the build's.
    return 1;
}
}  // namespace

std::string Application::ProgramBuildGuid() {
    static const std::string id = [] {
        std::string found;
        dl_iterate_phdr(FindBuildId, &found);
        return found;
    }();
    return id;
}

Application::Application(ApplicationSettings settings, IFileSystem& fs, std::function<uint64_t()> randomSource)
    : settings_(std::move(settings)), fs_(fs), random_(std::move(randomSource)) {
    if (!random_) {
        random_ = [] {
            std::random_device device;
            // random_device gives 32 bits per call here, so two calls fill the high and low
            // halves.
            return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
        };
    }
    if (!fs_.CreateDirectories(settings_.PersistentDataPath))
        log::Error(fmt::format("[Application] The persistent data folder could not be made: {}", settings_.PersistentDataPath.string()));
    preferences_ = std::make_unique<FilePreferences>(fs_, settings_.PersistentDataPath / FilePreferences::FileName);
}

const std::string& Application::DeviceIdentifier() {
    if (!deviceId_.empty()) return deviceId_;
    const auto path = settings_.PersistentDataPath / DeviceIdFileName;
    if (auto text = fs_.ReadFile(path)) {
        std::string_view id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.remove_suffix(1);
        if (IsDeviceId(id)) {
            deviceId_ = std::string(id);
            return deviceId_;
        }
        log::Warning("[Application] The stored device identifier is damaged; a new one is made");
    }
    const uint64_t high = random_();
    const uint64_t low = random_();
    // Zero padding keeps the length at 32, which IsDeviceId demands on the next run: high 1 and
    // low 255 give fifteen zeros, 1, fourteen zeros, ff.
    deviceId_ = fmt::format("{:016x}{:016x}", high, low);
    if (!AtomicFile::Write(fs_, path, deviceId_ + "\n"))
        log::Warning("[Application] The device identifier could not be stored; it lasts for this run only");
    return deviceId_;
}

std::optional<std::filesystem::path> Application::PackageFilePath(std::string_view relativePath) const {
    const std::filesystem::path rel{std::string(relativePath)};
    // Joining with / would discard PackagePath if rel were absolute, so such paths are refused
    // before the join.
    bool refused = relativePath.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory();
    // Parts are compared whole: "a..b" passes, while "a/../b" is refused even though it would stay
    // inside the folder.
    for (const auto& part : rel)
        if (part == "..") refused = true;
    if (refused) {
        log::Warning(fmt::format("[Application] Refused packaged file path \"{}\"", relativePath));
        return std::nullopt;
    }
    return settings_.PackagePath / rel;
}

std::optional<std::string> Application::ReadPackageFile(std::string_view relativePath) const {
    auto path = PackageFilePath(relativePath);
    if (!path) return std::nullopt;
    return fs_.ReadFile(*path);
}

bool Application::PackageFileExists(std::string_view relativePath) const {
    auto path = PackageFilePath(relativePath);
    return path && fs_.Exists(*path);
}

}  // namespace cb::platform::engine
