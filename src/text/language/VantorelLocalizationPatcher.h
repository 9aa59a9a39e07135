#pragma once
// Applies a language table to string tables that are already loaded, for one locale, and then
// has the platform refresh its bound texts. The language sync calls it after every sync.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Result.h"
#include "platform/localization/Locale.h"

namespace cb::text {

// A language table's sheets and rows in file order; a row maps member names to texts (none for
// a JSON null). Parsed for one locale, a row holds only "Key" and that locale's member.
class VantorelLocalizationPatchData {
public:
    static constexpr std::string_view KeyField = "Key";
    using Row = std::vector<std::pair<std::string, std::optional<std::string>>>;

    std::vector<std::pair<std::string, std::vector<Row>>> Sheets;

    // Malformed JSON, or a root that is no object, fails (InvalidInput) with the reader's message.
    static Result<VantorelLocalizationPatchData> Parse(std::string_view json, const std::optional<std::string>& localeCode);
};

class VantorelLocalizationPatcher {
public:
    // Parses and applies on the calling thread; the number of entries written.
    static int ApplyPatch(std::string_view json, const platform::localization::Locale* locale);
    static int ApplyPatchData(const VantorelLocalizationPatchData* data, const platform::localization::Locale& locale);
    // A task on the frame loop: checks the inputs at once (0 for bad ones), then parses and
    // applies in the next frame, so the frame that asked for the patch is not lengthened by
    // the parse. The number of entries written; 0 (logged) for unreadable JSON. The locale is
    // copied: the caller's need not outlive the call.
    static platform::async::Task<int> ApplyPatchAsync(std::string json, const platform::localization::Locale* locale);
};

}  // namespace cb::text
