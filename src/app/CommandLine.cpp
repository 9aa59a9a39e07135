#include "app/CommandLine.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>

#include "core/common/CommonHelper.h"

namespace cb::app {

int32_t WholeNumberArgument(std::string_view name, const std::string& text) {
    int32_t value = 0;
    if (!core::CommonHelper::IntTryParse(text, value)) {
        throw UsageError(std::string(name) + ": '" + text + "' is not a whole number");
    }
    return value;
}

const std::string& OptionValue(const std::vector<std::string>& args, size_t& i, std::string_view what) {
    if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError(args[i] + " needs " + std::string(what));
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
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in.bad()) return true;
        }
        why = "cannot be read";
    }
    err << "cardbattle: " << name << ": cannot read " << path.string() << ": it " << why << "\n";
    return false;
}

}  // namespace cb::app
