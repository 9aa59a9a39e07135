#include "platform/io/BackendProtocolSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cb::platform::io {

namespace {

void ReadLabel(const nlohmann::json& object, const char* member, std::size_t length, std::string& out) {
    const auto it = object.find(member);
    if (it == object.end()) return;
    if (!it->is_string()) throw std::runtime_error(std::string("[BackendProtocolSettings] ") + member + " must be text");
    const auto& text = it->get_ref<const std::string&>();
    bool printable = text.size() == length;
    for (const char c : text) printable = printable && c >= 0x20 && c < 0x7f;
    if (!printable) {
        throw std::runtime_error(std::string("[BackendProtocolSettings] ") + member + " must be " + std::to_string(length) +
                                 " printable ASCII characters");
    }
    out = text;
}

}  // namespace

BackendProtocolSettings BackendProtocolSettings::FromJson(std::string_view text) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw std::runtime_error("[BackendProtocolSettings] The settings must be one JSON object");
    }
    BackendProtocolSettings settings;
    ReadLabel(document, "HmacLabel", HmacLabelLength, settings.HmacLabel);
    ReadLabel(document, "AesLabel", AesLabelLength, settings.AesLabel);
    return settings;
}

BackendProtocolSettings BackendProtocolSettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("[BackendProtocolSettings] Cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return FromJson(text.str());
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string(error.what()) + " (" + path + ")");
    }
}

}  // namespace cb::platform::io
