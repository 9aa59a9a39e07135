/*
 * An in-memory map from key to text that answers the whole preferences interface, with Save only
 * counting its calls. Derived classes reach the map directly, and others can read it through a
 * const reference.
 */
#pragma once
// Preferences kept in memory only: the store behind the file-backed preferences, and the
// preferences of tests.

#include <map>
#include <string>

#include "platform/base/IPreferences.h"

namespace cb {

class MemoryPreferences : public IPreferences {
public:
    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void DeleteKey(std::string_view key) override;
    void Save() override { ++saveCount_; }

    int SaveCount() const { return saveCount_; }
    const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }

protected:
    // The transparent comparator lets find take a string_view without building a std::string;
    // iteration runs in key order.
    std::map<std::string, std::string, std::less<>> values_;

private:
    int saveCount_ = 0;
};

}  // namespace cb
