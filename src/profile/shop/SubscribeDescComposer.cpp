/*
 * Turns lines into finished description texts, with Compose running Format over both lists in
 * turn. A line that fails does not stop the ones after it, so the result can be shorter than the
 * input and positions need not match.
 */
#include "profile/shop/SubscribeDescComposer.h"

#include "core/common/CompositeFormat.h"

namespace cb::profile {

std::optional<std::string> SubscribeDescComposer::Format(const Line& line, std::vector<std::string>* warnings) {
    if (line.Template.empty()) return std::nullopt;
    std::string text;
    if (line.Args.empty()) {
        // Copied without formatting, so braces in a text without arguments stay as written.
        text = line.Template;
    } else {
        std::vector<cb::core::FormatArg> args;
        args.reserve(line.Args.size());
        for (const auto& arg : line.Args) args.emplace_back(arg);
        auto filled = cb::core::CompositeFormat::TryFormat(line.Template, args);
        if (!filled) {
            // The warnings list is optional; with null the line is still left out, just not
            // reported.
            if (warnings != nullptr) {
                warnings->push_back("슬롯 치환 실패로 줄 생략 — template='" + line.Template +
                                    "' args=" + std::to_string(line.Args.size()));
            }
            return std::nullopt;
        }
        text = std::move(*filled);
    }
    // Added after filling, so the icon key is never read as part of the format text.
    if (!line.IconKey.empty()) text = "<sprite name=" + line.IconKey + ">" + text;
    return text;
}

std::vector<std::string> SubscribeDescComposer::Compose(const std::vector<Line>& abilityLines,
                                                        const std::vector<Line>& rewardLines,
                                                        std::vector<std::string>* warnings) {
    std::vector<std::string> out;
    for (const auto* lines : {&abilityLines, &rewardLines}) {
        for (const auto& line : *lines) {
            if (auto text = Format(line, warnings)) out.push_back(std::move(*text));
        }
    }
    return out;
}

}  // namespace cb::profile
