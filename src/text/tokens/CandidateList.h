#pragma once
// A list of candidate numbers where a count or an amount is expected: «100|200|300» or a
// single «150». One roll uses one candidate, each equally likely (a candidate written twice
// is twice as likely); candidates below 1 give nothing when rolled.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cb::text {

class CandidateList {
public:
    // The candidates in written order, white space around each ignored; none for an empty
    // text or any candidate that is not a decimal integer («100||200», «1,5», «abc»).
    static std::optional<std::vector<int32_t>> Parse(std::string_view text);
};

}  // namespace cb::text
