/*
 * Reads the two key labels from JSON text or from a file and reports problems through Result. Load
 * passes the file's text to FromJson, which starts from the default labels and lets ReadLabel
 * overwrite those that are present and valid.
 */
#include "platform/io/BackendProtocolSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace cb::platform::io {

namespace {

// The label's problem, or empty when it is absent or good (and then read into out).
std::string ReadLabel(const nlohmann::json& object, const char* member, std::size_t length, std::string& out) {
    const auto it = object.find(member);
    if (it == object.end()) return {};
    if (!it->is_string()) return std::string("[BackendProtocolSettings] ") + member + " must be text";
    const auto& text = it->get_ref<const std::string&>();
    bool printable = text.size() == length;
    // Bytes outside ASCII fail whether char is signed or not: 0xC3 is either negative or above
    // 0x7f.
    for (const char c : text) printable = printable && c >= 0x20 && c < 0x7f;
    if (!printable) {
        return std::string("[BackendProtocolSettings] ") + member + " must be " + std::to_string(length) +
               " printable ASCII characters";
    }
    out = text;
    return {};
}

}  // namespace

Result<BackendProtocolSettings> BackendProtocolSettings::FromJson(std::string_view text) {
    using Read = Result<BackendProtocolSettings>;
    // The false turns parse exceptions off, so malformed text comes back as a discarded value and
    // is tested below.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return Read::Failure(ErrorKind::InvalidInput, "[BackendProtocolSettings] The settings must be one JSON object");
    }
    BackendProtocolSettings settings;
    // Both labels are read before the loop body runs, in list order, so HmacLabel's problem is the
    // one reported when both are bad. Settings that were half filled are dropped with the failure.
    for (std::string problem : {ReadLabel(document, "HmacLabel", HmacLabelLength, settings.HmacLabel),
                                ReadLabel(document, "AesLabel", AesLabelLength, settings.AesLabel)}) {
        if (!problem.empty()) return Read::Failure(ErrorKind::InvalidInput, std::move(problem));
    }
    return Read::Success(std::move(settings));
}

Result<BackendProtocolSettings> BackendProtocolSettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<BackendProtocolSettings>::Failure(ErrorKind::Io, "[BackendProtocolSettings] Cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    auto read = FromJson(text.str());
    if (!read.Ok()) read.Error += " (" + path + ")";
    return read;
}

}  // namespace cb::platform::io
