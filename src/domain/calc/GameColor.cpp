/*
 * Picks a fixed colour string by the grade's numeric value; 4 and 5 share one, and 0 takes the
 * default.
 */
#include "domain/calc/GameColor.h"

namespace cb::domain {

std::string_view GameColor::GetColor(text::Grade grade) {
    switch (static_cast<int32_t>(grade)) {
        case 1: return "#2A6650FF";
        case 2: return "#1E71BBFF";
        case 3: return "#AB32B3FF";
        case 4:
        case 5: return "#D28200FF";
        default: return "#534742FF";
    }
}

}  // namespace cb::domain
