#pragma once
// The colour of a grade: "#2A6650FF" for B, "#1E71BBFF" for A, "#AB32B3FF" for S,
// "#D28200FF" for SS and SSS, and "#534742FF" for C and any value outside the enumeration.

#include <string_view>

#include "text/tokens/Grade.h"

namespace cb::domain {

class GameColor {
public:
    static std::string_view GetColor(text::Grade grade);
};

}  // namespace cb::domain
