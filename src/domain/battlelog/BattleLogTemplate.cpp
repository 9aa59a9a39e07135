#include "domain/battlelog/BattleLogTemplate.h"

#include <cstring>
#include <string>

#include "text/language/KoreanJosaPattern.h"
#include "text/language/LocalizationManager.h"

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

// The position of the first '{' or '}' at or after from, or the text's size: two memchr scans,
// the second only over what precedes the first brace found.
size_t NextBrace(std::string_view text, size_t from) {
    const char* begin = text.data() + from;
    size_t length = text.size() - from;
    if (const void* open = std::memchr(begin, '{', length)) length = static_cast<size_t>(static_cast<const char*>(open) - begin);
    if (const void* close = std::memchr(begin, '}', length)) length = static_cast<size_t>(static_cast<const char*>(close) - begin);
    return from + length;
}

struct LineWriter {
    LineWriter(BattleLogTemplate::Sink& sink, BattleLogTemplate::Buffers& working, platform::localization::SystemLanguage lang)
        : out(sink), buffers(working), language(lang) {}

    BattleLogTemplate::Sink& out;
    BattleLogTemplate::Buffers& buffers;
    platform::localization::SystemLanguage language;
    // Particles are chosen against the line so far only in Korean; elsewhere nothing reads it.
    bool korean = language == platform::localization::SystemLanguage::Korean;
    // The literal run so far while it is one piece of the text (most runs are): given as it is,
    // not copied. A brace written for "{{" or "}}" breaks the piece; the run then goes on in
    // buffers.Literal.
    std::string_view piece;
    bool copied = false;

    void Add(std::string_view text) {
        if (text.empty()) return;
        if (copied) {
            buffers.Literal.append(text);
        } else if (piece.empty()) {
            piece = text;
        } else if (piece.data() + piece.size() == text.data()) {
            piece = {piece.data(), piece.size() + text.size()};
        } else {
            Copy();
            buffers.Literal.append(text);
        }
    }
    void Add(char c) {
        Copy();
        buffers.Literal += c;
    }
    void Copy() {
        if (copied) return;
        buffers.Literal.assign(piece);
        piece = {};
        copied = true;
    }
    void Flush() {
        if (!copied && piece.empty()) return;
        if (korean) {
            Copy();
            cb::text::KoreanJosaPattern::JosaInto(buffers.Literal, buffers.Preceding, buffers.Resolved, language);
            buffers.Preceding += buffers.Resolved;
            out.Literal(buffers.Resolved);
        } else {
            out.Literal(copied ? std::string_view(buffers.Literal) : piece);
        }
        buffers.Literal.clear();
        piece = {};
        copied = false;
    }
    void Argument(size_t index) {
        Flush();
        const std::string_view text = out.Argument(index);
        if (korean) buffers.Preceding += text;
    }
};

class VectorSink final : public BattleLogTemplate::Sink {
public:
    VectorSink(std::span<const BattleLogSegment> arguments, std::vector<BattleLogSegment>& out) : arguments_(arguments), out_(out) {}
    void Literal(std::string_view text) override { out_.emplace_back(std::string(text)); }
    std::string_view Argument(size_t index) override {
        out_.push_back(arguments_[index]);
        return arguments_[index].Text;
    }

private:
    std::span<const BattleLogSegment> arguments_;
    std::vector<BattleLogSegment>& out_;
};
}  // namespace

void BattleLogTemplate::Build(std::string_view key, std::span<const BattleLogSegment> arguments, std::vector<BattleLogSegment>& out,
                              Buffers& buffers) {
    cb::text::LocalizationManager::GetLocalizedStringInto(key, buffers.Text);
    BuildText(buffers.Text, arguments, out, buffers);
}

void BattleLogTemplate::BuildText(std::string_view text, std::span<const BattleLogSegment> arguments,
                                  std::vector<BattleLogSegment>& out, Buffers& buffers) {
    VectorSink sink(arguments, out);
    BuildText(text, arguments.size(), sink, buffers, cb::text::LocalizationManager::CurrentLanguage());
}

void BattleLogTemplate::BuildText(std::string_view text, size_t argumentCount, Sink& out, Buffers& buffers,
                                  platform::localization::SystemLanguage language) {
    if (text.empty()) return;
    buffers.Preceding.clear();
    buffers.Literal.clear();
    LineWriter writer{out, buffers, language};
    size_t i = 0;
    while (i < text.size()) {
        // Plain text up to the next brace goes in as one run.
        const size_t brace = NextBrace(text, i);
        writer.Add(text.substr(i, brace - i));
        i = brace;
        if (i == text.size()) break;
        if (text[i] == '{') {
            if (i + 1 < text.size() && text[i + 1] == '{') {
                writer.Add('{');
                i += 2;
                continue;
            }
            const size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos) break;  // the rest of the text is dropped
            const int32_t index = PlaceholderIndex(text.substr(i + 1, close - i - 1));
            if (index >= 0 && static_cast<size_t>(index) < argumentCount) {
                writer.Argument(static_cast<size_t>(index));
            } else {
                writer.Add(text.substr(i, close - i + 1));
            }
            i = close + 1;
            continue;
        }
        // A closing brace: "}}" is one literal brace, a lone one is kept as written.
        writer.Add('}');
        i += (i + 1 < text.size() && text[i + 1] == '}') ? 2 : 1;
    }
    writer.Flush();
}

}  // namespace cb::domain
