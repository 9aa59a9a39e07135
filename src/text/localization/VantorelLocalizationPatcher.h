#pragma once
// Applies a language table to string tables that are already loaded, for one locale, and then
// has the platform refresh its bound texts. The language sync calls it after every sync.

#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/localization/Locale.h"

namespace cb::text {

// A language table's sheets and rows in file order; a row maps member names to texts (none for
// a JSON null). Parsed for one locale, a row holds only "Key" and that locale's member.
class VantorelLocalizationPatchData {
public:
    static constexpr std::string_view KeyField = "Key";
    using Row = std::vector<std::pair<std::string, std::optional<std::string>>>;

    std::vector<std::pair<std::string, std::vector<Row>>> Sheets;

    // Throws std::runtime_error with the reader's message on malformed JSON.
    static VantorelLocalizationPatchData Parse(std::string_view json, const std::optional<std::string>& localeCode);
};

// A patch whose parsing runs on a worker thread; Poll or Wait, on the main thread, applies it.
class PendingLocalizationPatch {
public:
    PendingLocalizationPatch() = default;
    PendingLocalizationPatch(std::future<VantorelLocalizationPatchData> parse, localization::Locale locale);
    explicit PendingLocalizationPatch(int immediateResult) : result_(immediateResult) {}

    // The number of entries written once the parse has finished and was applied; none while the
    // worker still parses.
    std::optional<int> Poll();
    // Blocks until the parse has finished, then applies it here.
    int Wait();
    bool IsDone() const { return result_.has_value(); }

private:
    int Complete();
    std::future<VantorelLocalizationPatchData> parse_;
    localization::Locale locale_;
    std::optional<int> result_;
};

class VantorelLocalizationPatcher {
public:
    // Parses and applies on the calling thread; the number of entries written.
    static int ApplyPatch(std::string_view json, const localization::Locale* locale);
    static int ApplyPatchData(const VantorelLocalizationPatchData* data, const localization::Locale& locale);
    // Parses on a worker thread; the result applies on the main thread (Poll / Wait).
    static PendingLocalizationPatch ApplyPatchAsync(std::string json, const localization::Locale* locale);
};

}  // namespace cb::text
