#pragma once
// The text form of language-table values that are not strings: integers in decimal, other
// numbers in their shortest round-trip form, flags as "True"/"False".

#include <string>

namespace cb::text {

class JsonText {
public:
    static std::string FloatText(double value);
};

}  // namespace cb::text
