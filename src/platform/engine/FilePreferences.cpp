/*
 * Keeps preferences in the in-memory map inherited from the base class and mirrors them to one
 * JSON file. Construction loads the file into that map; later changes set a dirty flag, and a save
 * writes the whole map and clears the flag only on success. Parse accepts just what Serialize can
 * produce: an object whose values are text.
 */
#include "platform/engine/FilePreferences.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"

namespace cb::platform::engine {

FilePreferences::FilePreferences(IFileSystem& fs, std::filesystem::path file) : fs_(fs), file_(std::move(file)) { Load(); }

std::string FilePreferences::Serialize(const std::map<std::string, std::string, std::less<>>& values) {
    // Starting from an explicit object makes an empty set come out as {}; a default json value
    // would be null, which Parse rejects.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    // Values are text; bytes that are not UTF-8 are written as U+FFFD rather than failing the save.
    return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::map<std::string, std::string, std::less<>>> FilePreferences::Parse(std::string_view text) {
    // The false argument turns parse errors into a discarded value instead of an exception.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : doc.items()) {
        // One value of another type rejects the whole file: {"a":"1","b":2} gives nullopt, not a
        // set holding only a.
        if (!value.is_string()) return std::nullopt;
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

void FilePreferences::Load() {
    // A temp file left by an interrupted save was never committed: the rename is the commit.
    const auto temp = AtomicFile::TempPathFor(file_);
    if (fs_.Exists(temp)) fs_.Remove(temp);
    if (!fs_.Exists(file_)) return;
    std::optional<std::string> text = fs_.ReadFile(file_);
    std::optional<std::map<std::string, std::string, std::less<>>> parsed;
    if (text) parsed = Parse(*text);
    if (parsed) {
        // Assigned directly rather than through SetString, so freshly loaded values do not count
        // as unsaved changes.
        values_ = std::move(*parsed);
        return;
    }
    std::filesystem::path aside = file_;
    aside += DamagedSuffix;
    const bool moved = fs_.Rename(file_, aside);
    log::Warning(fmt::format("[FilePreferences] {} could not be read as preferences; {}; starting empty",
                             file_.filename().string(),
                             moved ? "set aside as " + aside.filename().string() : std::string("it could not be set aside")));
}

void FilePreferences::SetString(std::string_view key, std::string_view value) {
    MemoryPreferences::SetString(key, value);
    dirty_ = true;
}

// Numbers are stored as text, so 42 becomes "42"; going through SetString also marks the change as
// unsaved.
void FilePreferences::SetInt(std::string_view key, int32_t value) { SetString(key, fmt::format("{}", value)); }

void FilePreferences::SetFloat(std::string_view key, float value) { SetString(key, fmt::format("{}", value)); }

void FilePreferences::DeleteKey(std::string_view key) {
    if (!HasKey(key)) return;
    MemoryPreferences::DeleteKey(key);
    dirty_ = true;
}

bool FilePreferences::TrySave() {
    if (!AtomicFile::Write(fs_, file_, Serialize(values_))) return false;
    dirty_ = false;
    return true;
}

void FilePreferences::Save() { TrySave(); }

bool FilePreferences::SaveIfChanged() { return dirty_ ? TrySave() : true; }

}  // namespace cb::platform::engine
