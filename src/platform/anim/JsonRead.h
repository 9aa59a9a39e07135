/*
 * Reads typed values out of a parsed document and turns the first wrong one into a thrown
 * JsonReadError. Callers pass the path of the value they hold, and the helpers add the key or
 * index to it, so the error points at the exact place.
 */
#pragma once
// Reading helpers of this target's JSON documents (clips, controllers, the effects sampler), for
// its sources only: each failure throws JsonReadError with the JSON path of what is wrong, and
// the document's reader turns it into "file: path: what".

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace cb::platform::anim::JsonRead {

using nlohmann::json;

// Not derived from std::exception, so a reader has to catch this type by name.
struct JsonReadError {
    std::string path;
    std::string what;
};

[[noreturn]] inline void Fail(const std::string& path, std::string what) { throw JsonReadError{path, std::move(what)}; }

// Returns a reference into j, so the document must outlive it.
inline const json& Member(const json& j, const std::string& path, const char* key) {
    if (!j.is_object()) Fail(path, "an object is expected");
    auto it = j.find(key);
    if (it == j.end()) Fail(path + "/" + key, "missing");
    return *it;
}

// An explicit null counts as present, so it fails as not a text instead of giving the fallback.
inline std::string Text(const json& j, const std::string& path, const char* key, std::string fallback, bool required) {
    if (!j.is_object()) Fail(path, "an object is expected");
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) Fail(path + "/" + key, "missing");
        return fallback;
    }
    if (!it->is_string()) Fail(path + "/" + key, "a text is expected");
    return it->get<std::string>();
}

// When j is not an object, find returns end, so the fallback comes back and no error is raised.
inline float Number(const json& j, const std::string& path, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(path + "/" + key, "a number is expected");
    return it->get<float>();
}

inline bool Flag(const json& j, const std::string& path, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) Fail(path + "/" + key, "true or false is expected");
    return it->get<bool>();
}

inline const json& Array(const json& j, const std::string& path, const char* key) {
    // Static because a reference to it is returned; a plain local would be gone by then.
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) Fail(path + "/" + key, "an array is expected");
    return *it;
}

inline std::vector<float> Floats(const json& j, const std::string& path, size_t n) {
    if (!j.is_array() || j.size() != n) Fail(path, fmt::format("an array of {} numbers is expected", n));
    std::vector<float> out;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) Fail(fmt::format("{}/{}", path, i), "a number is expected");
        out.push_back(j[i].get<float>());
    }
    return out;
}

// A colour that is present needs all four numbers, in the order r, g, b, a; they are not clamped
// here.
inline ui::Color ColorOf(const json& j, const std::string& path, const char* key, ui::Color fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    const auto v = Floats(*it, path + "/" + key, 4);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace cb::platform::anim::JsonRead
