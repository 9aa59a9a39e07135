#include "domain/battlelog/BattleLogTemplate.h"

#include <string>

#include "text/language/ExtensionLocalization.h"
#include "text/language/KoreanJosaPattern.h"

namespace cb::domain {

namespace {
// A placeholder's index, or -1 for anything but a short run of digits.
int32_t PlaceholderIndex(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return -1;
    int32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct LineWriter {
    std::vector<BattleLogSegment>& out;
    std::string& preceding;
    std::string& literal;

    void Flush() {
        if (literal.empty()) return;
        std::string resolved = cb::text::KoreanJosaPattern::Josa(literal, preceding);
        preceding += resolved;
        out.emplace_back(std::move(resolved));
        literal.clear();
    }
    void Argument(const BattleLogSegment& segment) {
        Flush();
        out.push_back(segment);
        preceding += segment.Text;
    }
};
}  // namespace

void BattleLogTemplate::Build(std::string_view key, std::span<const BattleLogSegment> arguments, std::vector<BattleLogSegment>& out,
                              Buffers& buffers) {
    BuildText(cb::text::Localize(key), arguments, out, buffers);
}

void BattleLogTemplate::BuildText(std::string_view text, std::span<const BattleLogSegment> arguments,
                                  std::vector<BattleLogSegment>& out, Buffers& buffers) {
    if (text.empty()) return;
    buffers.Preceding.clear();
    buffers.Literal.clear();
    LineWriter writer{out, buffers.Preceding, buffers.Literal};
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{') {
            if (i + 1 < text.size() && text[i + 1] == '{') {
                writer.literal += '{';
                i += 2;
                continue;
            }
            const size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos) break;  // the rest of the text is dropped
            const int32_t index = PlaceholderIndex(text.substr(i + 1, close - i - 1));
            if (index >= 0 && static_cast<size_t>(index) < arguments.size()) {
                writer.Argument(arguments[static_cast<size_t>(index)]);
            } else {
                writer.literal.append(text.substr(i, close - i + 1));
            }
            i = close + 1;
            continue;
        }
        if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            writer.literal += '}';
            i += 2;
            continue;
        }
        writer.literal += c;
        ++i;
    }
    writer.Flush();
}

}  // namespace cb::domain
