/*
 * Compares rendered pictures with stored PNG goldens and describes mismatches in words.
 * CheckGolden either rewrites the golden, when the environment asks for it, or loads it, runs
 * Compare and judges the share of differing pixels. Its result is the message itself, so callers
 * test for an empty string. On failure the pictures are saved first and their absolute paths go
 * into the message.
 */
#include "tests/platform/render/Golden.h"

#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "support/SourceTree.h"

namespace cb::render::test {

namespace {
int Ch(uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xff); }
}  // namespace

// A pixel is judged by its worst channel, alpha included, not by the sum: off by 20 in three
// channels still passes a tolerance of 24. If the sizes differ it returns at once with no diff and
// a count of 0, so look at sameSize before the other fields.
Comparison Compare(const Pixels& actual, const Pixels& expected, int tolerance) {
    Comparison c;
    c.sameSize = actual.width == expected.width && actual.height == expected.height;
    if (!c.sameSize) return c;
    c.diff = actual;
    for (size_t i = 0; i < actual.rgba.size(); ++i) {
        const uint32_t a = actual.rgba[i], e = expected.rgba[i];
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) worst = std::max(worst, std::abs(Ch(a, shift) - Ch(e, shift)));
        c.largest = std::max(c.largest, worst);
        // A difference equal to the tolerance still passes.
        if (worst > tolerance) {
            ++c.differing;
            c.diff.rgba[i] = 0xFF0000FF;
        } else {
            // Dimmed copy of the actual pixel.
            c.diff.rgba[i] = (static_cast<uint32_t>(Ch(a, 24) / 3) << 24) | (static_cast<uint32_t>(Ch(a, 16) / 3) << 16) |
                             (static_cast<uint32_t>(Ch(a, 8) / 3) << 8) | 0xFF;
        }
    }
    return c;
}

std::string CheckGolden(const Pixels& actual, const std::string& name, int tolerance, double allowedFraction) {
    const std::string golden = testsupport::SourcePath("tests/platform/render/golden/" + name + ".png");
    const char* update = std::getenv("CB_UPDATE_GOLDENS");
    // Only the exact value 1 switches to writing, and then nothing is compared: the check passes
    // if the file could be saved.
    if (update && std::string(update) == "1") {
        std::string error;
        if (!SavePng(actual, golden, &error)) return "cannot write the golden " + golden + ": " + error;
        return {};
    }
    std::string error;
    const auto expected = LoadPng(golden, &error);
    std::filesystem::create_directories("golden-failures");
    const std::string actualPath = std::filesystem::absolute("golden-failures/" + name + ".actual.png").string();
    if (!expected) {
        SavePng(actual, actualPath);
        return fmt::format("no golden {} ({}); the actual picture is {} (CB_UPDATE_GOLDENS=1 makes it the golden)", golden,
                           error, actualPath);
    }
    const Comparison c = Compare(actual, *expected, tolerance);
    if (!c.sameSize) {
        // No diff here, since pixels of different sizes cannot be paired.
        SavePng(actual, actualPath);
        return fmt::format("{}: size {}x{}, golden {}x{}; actual in {}", name, actual.width, actual.height, expected->width,
                           expected->height, actualPath);
    }
    // A share rather than a count, so the allowance grows with the picture: 0.002 of 160 x 120
    // lets 38 pixels differ.
    const double fraction = static_cast<double>(c.differing) / static_cast<double>(actual.rgba.size());
    if (fraction <= allowedFraction) return {};
    const std::string diffPath = std::filesystem::absolute("golden-failures/" + name + ".diff.png").string();
    SavePng(actual, actualPath);
    SavePng(c.diff, diffPath);
    return fmt::format("{}: {} pixels differ by more than {} (largest {}); actual {}, diff {}", name, c.differing, tolerance,
                       c.largest, actualPath, diffPath);
}

}  // namespace cb::render::test
