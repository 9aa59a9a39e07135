#pragma once
// The device's key-value preferences. The engine layer serves them from one file in the
// persistent data folder (written atomically); tests use MemoryPreferences.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace cb {

class IPreferences {
public:
    virtual ~IPreferences() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Writes pending changes to storage now (otherwise they are written at the next autosave).
    virtual void Save() = 0;
};

}  // namespace cb
