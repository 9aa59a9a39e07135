/*
 * Keeps a single diff entry on disk as JSON and reads it back under strict checks. Save replaces
 * the file atomically, TryLoad parses it, and DeleteFile removes it once the diff is decided. Text
 * that Parse refuses goes through MoveAside, from both Save and TryLoad, so its bytes survive
 * under another name. Failures are reported by return value and a warning. There is room for one
 * entry only, so callers have to resolve the old one before saving the next.
 */
#include "services/ledger/InventoryJournal.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/IFileSystem.h"

namespace cb::services {

namespace {

using Json = nlohmann::ordered_json;

Json ItemsJson(const std::vector<InventoryJournal::Item>& items) {
    Json array = Json::array();
    for (const auto& item : items) array.push_back(Json{{"ItemId", item.ItemId}, {"Count", item.Count}});
    return array;
}

// Refuses a number outside the int32 range instead of narrowing it: 2147483648 gives false, where
// a bare cast would turn it into a negative count. On false, out is left unchanged.
bool ReadInt32(const Json& object, const char* member, int32_t& out) {
    const auto it = object.find(member);
    if (it == object.end() || !it->is_number_integer()) return false;
    const auto value = it->get<int64_t>();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// A missing or null member counts as an empty list and succeeds. A single bad line fails the whole
// list, because an entry restored in part would offset the wrong amounts. Lines read before the
// bad one stay in out, so callers drop the entry on false.
bool ReadItems(const Json& root, const char* member, std::vector<InventoryJournal::Item>& out, std::string& error) {
    const auto it = root.find(member);
    if (it == root.end() || it->is_null()) return true;
    if (!it->is_array()) {
        error = std::string(member) + " is not a list";
        return false;
    }
    for (const auto& element : *it) {
        InventoryJournal::Item item;
        if (!element.is_object() || !ReadInt32(element, "ItemId", item.ItemId) ||
            !ReadInt32(element, "Count", item.Count) || item.Count < 1) {
            error = std::string(member) + " holds a line that is not {ItemId, Count > 0}";
            return false;
        }
        out.push_back(item);
    }
    return true;
}

}  // namespace

InventoryJournal::InventoryJournal(platform::engine::IFileSystem& fileSystem, std::filesystem::path dataFolder)
    : fileSystem_(fileSystem), dataFolder_(std::move(dataFolder)) {}

std::filesystem::path InventoryJournal::FilePath() const { return dataFolder_ / FileName; }

std::string InventoryJournal::Serialize(const Entry& entry) {
    Json root{{"RequestId", entry.RequestId}, {"Rewards", ItemsJson(entry.Rewards)}, {"Consumes", ItemsJson(entry.Consumes)}};
    // Deferred is written only when there is something in it; Parse treats its absence as empty,
    // so the entry still reads back equal.
    if (!entry.Deferred.empty()) {
        Json deferred = Json::array();
        for (const auto& d : entry.Deferred) deferred.push_back(Json{{"Code", d.Code}, {"Delta", d.Delta}});
        root["Deferred"] = std::move(deferred);
    }
    // A code that is not valid UTF-8 must not make the write throw with the deltas taken.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<InventoryJournal::Entry> InventoryJournal::Parse(std::string_view text, std::string* error) {
    std::string reason;
    const auto fail = [&](std::string why) -> std::optional<Entry> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // With exceptions turned off, malformed text gives a discarded value that the next line tests,
    // so a damaged file ends in a reason and not a throw.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object()) return fail("not a JSON object");
    Entry entry;
    const auto id = root.find("RequestId");
    // The id is required because the refund id and the record of decided diffs both derive from
    // it.
    if (id == root.end() || !id->is_string() || id->get<std::string>().empty()) return fail("no request id");
    entry.RequestId = id->get<std::string>();
    if (!ReadItems(root, "Rewards", entry.Rewards, reason) || !ReadItems(root, "Consumes", entry.Consumes, reason)) {
        return fail(reason);
    }
    if (const auto deferred = root.find("Deferred"); deferred != root.end() && !deferred->is_null()) {
        if (!deferred->is_array()) return fail("Deferred is not a list");
        for (const auto& element : *deferred) {
            Pending d;
            // The order of these tests matters: Code may be indexed on a const element only after
            // contains has found it, and converted only after is_string has passed.
            if (!element.is_object() || !element.contains("Code") || !element["Code"].is_string() ||
                element["Code"].get<std::string>().empty() || !ReadInt32(element, "Delta", d.Delta) || d.Delta == 0) {
                return fail("Deferred holds a line that is not {Code, Delta != 0}");
            }
            d.Code = element["Code"].get<std::string>();
            entry.Deferred.push_back(std::move(d));
        }
    }
    return entry;
}

// A well-formed journal already in place is simply replaced, so the caller must have settled it
// beforehand, as RunDiffAsync does through ResolveJournalAsync. False means the new entry is not
// recorded and its diff must not be sent.
bool InventoryJournal::Save(const Entry& entry) {
    // A journal that could not be read still waits to be looked at: it is moved aside, never replaced.
    if (const auto existing = fileSystem_.ReadFile(FilePath()); existing && !Parse(*existing) &&
        !MoveAside("unreadable before a new entry")) {
        log::Warning("[InventoryJournal] 기록 실패: " + entry.RequestId + " (an unreadable journal is in the way)");
        return false;
    }
    if (!platform::engine::AtomicFile::Write(fileSystem_, FilePath(), Serialize(entry))) {
        log::Warning("[InventoryJournal] 기록 실패: " + entry.RequestId + " (the file could not be replaced)");
        return false;
    }
    return true;
}

std::optional<InventoryJournal::Entry> InventoryJournal::TryLoad() {
    if (!fileSystem_.Exists(FilePath())) return std::nullopt;
    const auto text = fileSystem_.ReadFile(FilePath());
    if (!text) {
        log::Warning("[InventoryJournal] 로드 실패: the file cannot be read");
        return std::nullopt;
    }
    std::string error;
    auto entry = Parse(*text, &error);
    if (!entry) {
        log::Warning("[InventoryJournal] 로드 실패: " + error);
        MoveAside(error);
    }
    return entry;
}

bool InventoryJournal::DeleteFile() {
    if (!fileSystem_.Exists(FilePath())) return true;
    // The folder is synced after the removal so that the deletion itself survives a crash;
    // otherwise a decided entry could reappear at the next start. If either step fails, the answer
    // depends on whether the file is still visible.
    if (!fileSystem_.Remove(FilePath()) || !fileSystem_.SyncDirectory(dataFolder_)) {
        log::Warning("[InventoryJournal] 삭제 실패: the file could not be removed");
        return !fileSystem_.Exists(FilePath());
    }
    return true;
}

// Picks the first free number: with -1 and -2 taken, the file becomes -3. The Exists test keeps an
// earlier set-aside file from being replaced by the rename. A failed rename ends the search at
// once, since a higher number would not help.
bool InventoryJournal::MoveAside(const std::string& reason) {
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = FilePath();
        aside += std::string(UnreadableSuffix) + std::to_string(n);
        if (fileSystem_.Exists(aside)) continue;
        if (fileSystem_.Rename(FilePath(), aside) && fileSystem_.SyncDirectory(dataFolder_)) {
            log::Warning("[InventoryJournal] unreadable journal moved aside to " + aside.filename().string() + ": " + reason);
            return true;
        }
        log::Warning("[InventoryJournal] unreadable journal could not be moved aside: " + reason);
        return false;
    }
    log::Warning("[InventoryJournal] unreadable journal kept in place: too many set aside already");
    return false;
}

}  // namespace cb::services
