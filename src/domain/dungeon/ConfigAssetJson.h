#pragma once
// Shared reading of the small configuration assets of this directory: included only by their
// sources (it brings in the JSON library).

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/Result.h"

namespace cb::domain::ConfigAssetJson {

using Json = nlohmann::json;

// An authored id, or none for an empty text.
inline std::optional<std::string> NonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The asset's top-level JSON object; fails on malformed JSON or another kind of value.
inline Result<Json> ParseObject(std::string_view text, std::string_view name) {
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    const std::string prefix = "[" + std::string(name) + "] ";
    if (doc.is_discarded()) return Result<Json>::Failure(prefix + "the asset is not valid JSON");
    if (!doc.is_object()) return Result<Json>::Failure(prefix + "the asset must be a JSON object");
    return Result<Json>::Success(std::move(doc));
}

// Copies the text members of an object into their fields. Fails (with the member's name) on a
// value that is not an object, an unknown member or a member that is not a text.
inline Result<void> ReadTextMembers(const Json& object, std::string_view where,
                                    std::initializer_list<std::pair<std::string_view, std::string*>> fields) {
    if (!object.is_object()) return Result<void>::Failure(std::string(where) + " must be an object");
    for (const auto& [key, value] : object.items()) {
        std::string* target = nullptr;
        for (const auto& [name, field] : fields) {
            if (name == key) target = field;
        }
        if (target == nullptr) return Result<void>::Failure(std::string(where) + ": unknown member '" + key + "'");
        if (!value.is_string()) return Result<void>::Failure(std::string(where) + "." + key + " must be a text");
        *target = value.get<std::string>();
    }
    return Result<void>::Success();
}

// The asset read from a file with its FromJson; a missing or refused file gives the default
// (empty) asset with the reason logged, never half of a bad asset.
template <class Config>
Config LoadFile(const std::filesystem::path& file, std::string_view name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::Warning("[" + std::string(name) + "] no asset at " + file.string() + "; it is empty");
        return {};
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto result = Config::FromJson(text);
    if (!result.Ok()) {
        log::Error(result.Error + " (" + file.string() + "); the asset is empty");
        return {};
    }
    return std::move(result.Value);
}

}  // namespace cb::domain::ConfigAssetJson
