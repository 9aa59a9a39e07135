#pragma once
// Screenshot goldens: a picture is compared with tests/platform/render/golden/<name>.png,
// channel by channel within a tolerance; a failure writes the actual picture and a diff (the
// differing pixels in red over a dimmed copy) to golden-failures/ in the working folder and
// names both. Regenerating is deliberate: CB_UPDATE_GOLDENS=1 writes the actual pictures as the
// new goldens.

#include <string>

#include "platform/render/Screenshot.h"

namespace cb::render::test {

struct Comparison {
    bool sameSize = false;
    long differing = 0;   // pixels with a channel beyond the tolerance
    int largest = 0;      // the largest channel difference
    Pixels diff;
};

Comparison Compare(const Pixels& actual, const Pixels& expected, int tolerance);
// An empty string when the picture matches its golden, else why not (and where the files went).
std::string CheckGolden(const Pixels& actual, const std::string& name, int tolerance = 24, double allowedFraction = 0.002);

}  // namespace cb::render::test
