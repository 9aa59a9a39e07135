/*
 * Checks single arguments and turns them into values, refusing bad input in two ways. A malformed
 * word throws UsageError with a message that quotes it, while an unreadable file gives one line on
 * err and a false return. No state is kept between calls; OptionValue moves its caller's index
 * instead.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <iterator>
#include <ostream>
#include <system_error>

#include "core/common/CommonHelper.h"

namespace cb::app {

int32_t WholeNumberArgument(std::string_view name, const std::string& text) {
    int32_t value = 0;
    if (core::CommonHelper::IntTryParse(text, value)) return value;
    // Digits that do not fit are a number all the same: say so, not that it is none.
    const size_t digits = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    // The size test keeps out an empty text and a lone sign, because all_of is true on an empty
    // range. So "2147483648" is reported as out of range, but "-" as not a whole number.
    const bool allDigits = text.size() > digits && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                                                               [](char c) { return c >= '0' && c <= '9'; });
    if (allDigits) {
        throw UsageError(std::string(name) + ": " + text + " is out of range (" + std::to_string(std::numeric_limits<int32_t>::min()) +
                         ".." + std::to_string(std::numeric_limits<int32_t>::max()) + ")");
    }
    throw UsageError(std::string(name) + ": '" + text + "' is not a whole number");
}

const std::string& OptionValue(const std::vector<std::string>& args, size_t& i, std::string_view what) {
    if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError(args[i] + " needs " + std::string(what));
    // Leaves i on the value, so a loop that increments i goes on to the next word. The reference
    // points into args.
    return args[++i];
}

void NoMoreArguments(const std::vector<std::string>& args, size_t count) {
    if (args.size() > count) throw UsageError("unexpected argument '" + args[count] + "'");
}

bool ReadFileArgument(std::string_view name, const std::filesystem::path& path, std::string& bytes, std::ostream& err) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    const char* why = nullptr;
    if (!std::filesystem::exists(status)) {
        why = "does not exist";
    } else if (std::filesystem::is_directory(status)) {
        why = "is a folder, not a file";
    } else {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            // An empty file counts as read: bytes ends up empty and the result is true.
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in.bad()) return true;
        }
        why = "cannot be read";
    }
    err << "cardbattle: " << name << ": cannot read " << path.string() << ": it " << why << "\n";
    return false;
}

}  // namespace cb::app
