#pragma once
// Builds a log line's segments from a text and its arguments: each "{n}" replaced by the n-th
// argument's segment (text, token and style kept), "{{" and "}}" as literal braces, a
// placeholder that is no number or out of range kept as written, and an opening brace without a
// closing one ending the text there. In Korean each literal run is given its particles against
// everything written before it in the line, so a particle after a name or number an argument
// inserted agrees with it (and never cuts into it).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/creature/IBattleLogService.h"
#include "platform/localization/SystemLanguage.h"

namespace cb::domain {

class BattleLogTemplate {
public:
    // Working text of one build; a caller building line after line keeps one, so their storage
    // is reused.
    struct Buffers {
        std::string Text;
        std::string Preceding;
        std::string Literal;
        std::string Resolved;
    };
    // Takes the built segments in order: literal runs (particles resolved; the view lasts until
    // the next call, and is a piece of the built text itself wherever the run is one unchanged
    // piece of it) and the arguments placed.
    class Sink {
    public:
        virtual void Literal(std::string_view text) = 0;
        // Places the index-th argument and gives its text.
        virtual std::string_view Argument(size_t index) = 0;

    protected:
        ~Sink() = default;
    };

    // The text in the given language's particles, with argumentCount arguments the sink places.
    static void BuildText(std::string_view text, size_t argumentCount, Sink& out, Buffers& buffers,
                          platform::localization::SystemLanguage language);
    // The key's text in the current language, appended to out (which it does not clear).
    static void Build(std::string_view key, std::span<const BattleLogSegment> arguments, std::vector<BattleLogSegment>& out,
                      Buffers& buffers);
    // The text in the current language, appended to out.
    static void BuildText(std::string_view text, std::span<const BattleLogSegment> arguments, std::vector<BattleLogSegment>& out,
                          Buffers& buffers);
    static void BuildText(std::string_view text, std::span<const BattleLogSegment> arguments, std::vector<BattleLogSegment>& out) {
        Buffers buffers;
        BuildText(text, arguments, out, buffers);
    }
};

}  // namespace cb::domain
