#pragma once
// The general-purpose parsers read stored player texts and table cells: on any input they must
// not crash or throw anything but their documented errors, and what they accept must be
// consistent (an accepted integer reads back from its own text, a date lies in the calendar's
// range, filters never grow a text, a list either reads or is refused).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/CommonHelper.h"
#include "core/common/CommonHelperJson.h"
#include "core/debug/TechUtility.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::common_text {

inline int FuzzOne(const uint8_t* data, size_t size) {
    namespace CH = cb::core::CommonHelper;
    // Refused texts are reported on the log and on standard output; not here.
    const ::cb::fuzz::QuietScope quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    int32_t number = 0;
    if (CH::IntTryParse(text, number)) {
        int32_t again = 0;
        if (!CH::IntTryParse(std::to_string(number), again) || again != number) std::abort();
    }
    float real = 0.0f;
    (void)CH::FloatTryParse(text, real);
    (void)CH::AutoParse(text);

    const auto date = CH::ToDateTime_H(text, false);
    const auto latest = CH::DateTime{std::chrono::seconds{CH::MaxEpochSeconds + 14 * 3600}};
    if (date < CH::DefaultDateTime || date > latest) std::abort();

    try {
        (void)CH::Base64Decode(text);
    } catch (const std::invalid_argument&) {
    }
    if (CH::Base64Encode(text).size() != (size + 2) / 3 * 4) std::abort();

    try {
        const std::vector<cb::core::FormatArg> args{1, 2.5, "x", 0.1f, true};
        (void)cb::core::CompositeFormat::Format(text, args);
    } catch (const cb::core::FormatError&) {
    }

    if (CH::GetReplaceRegex(text).size() > size) std::abort();
    if (CH::GetReplaceRNT(text).size() > size) std::abort();
    if (CH::RemoveSemi(text).size() > size) std::abort();
    if (CH::ToUpper_H(text, 3).size() != size) std::abort();

    if (size >= 2) {
        std::string between;
        if (cb::core::TechUtility::TryGetBetweenString(text, text.substr(0, 1), text.substr(1, 1), between) &&
            between.size() > size)
            std::abort();
    }

    (void)CH::FromJsonList<std::string>(text);
    (void)CH::DeserializeObject<std::vector<int>>(text);
    return 0;
}

}  // namespace cb::fuzz::common_text
