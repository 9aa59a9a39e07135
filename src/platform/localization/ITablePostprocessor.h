#pragma once
// The hook the localization system calls right after it loads a string table, before anyone
// reads it.

namespace cb::platform::localization {

class StringTable;

class ITablePostprocessor {
public:
    virtual ~ITablePostprocessor() = default;
    virtual void PostprocessTable(StringTable& table) = 0;
};

}  // namespace cb::platform::localization
