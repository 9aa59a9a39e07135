#pragma once
// Composes the description lines of a subscription: a line is a format text with numbered
// slots, its arguments and an optional inline icon. A line whose text cannot be filled is
// left out and reported.

#include <optional>
#include <string>
#include <vector>

namespace cb::profile {

class SubscribeDescComposer {
public:
    struct Line {
        std::string IconKey;
        std::string Template;
        std::vector<std::string> Args;
    };

    // The ability lines then the reward lines, each formatted; lines that give nothing are
    // left out.
    static std::vector<std::string> Compose(const std::vector<Line>& abilityLines, const std::vector<Line>& rewardLines,
                                            std::vector<std::string>* warnings);
    // None for an empty template; the template itself without arguments; else the template
    // filled by "{0}", "{1}", ...; none (with a warning naming the template and the argument
    // count) when that fails. A non-empty icon key puts "<sprite name=KEY>" in front.
    static std::optional<std::string> Format(const Line& line, std::vector<std::string>* warnings);
};

}  // namespace cb::profile
