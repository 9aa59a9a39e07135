/*
 * Finds line numbers in JSON text by counting newlines and by a small scan that tracks open
 * containers without building a document. The scan relies on text that already parsed, so it
 * checks no syntax of its own.
 */
#include "platform/assets/JsonLines.h"

#include <algorithm>

namespace cb::platform::assets {

int LineOfOffset(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::vector<int> JsonValueLines(std::string_view text, std::string_view member, int depth) {
    std::vector<int> lines;
    int line = 1;
    int level = 0;              // containers open
    bool expectKey = false;     // inside an object, before a member's name
    std::string topMember;      // the root member whose value is being read
    std::vector<bool> isObject;  // per open container
    size_t i = 0;
    auto valueStarts = [&] {
        // A value starts here at nesting `level`.
        if (level == depth && !topMember.empty() && topMember == member) lines.push_back(line);
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ':') {
            // Only in an object does a comma announce a member name; in a list the next text is a
            // value.
            if (c == ',' && !isObject.empty() && isObject.back()) expectKey = true;
            ++i;
            continue;
        }
        if (c == '"') {
            size_t j = i + 1;
            std::string s;
            while (j < text.size() && text[j] != '"') {
                // The character after a backslash is stepped over, so an escaped quote does not
                // end the text.
                if (text[j] == '\\' && j + 1 < text.size()) ++j;
                s += text[j];
                ++j;
            }
            if (expectKey) {
                if (level == 1) topMember = s;
                expectKey = false;
            } else {
                valueStarts();
            }
            i = j + 1;
            continue;
        }
        if (c == '{' || c == '[') {
            // Called before level rises, so a container counts at the depth where it stands: a
            // list directly under the root object is at depth 1.
            valueStarts();
            ++level;
            isObject.push_back(c == '{');
            expectKey = c == '{';
            ++i;
            continue;
        }
        if (c == '}' || c == ']') {
            --level;
            if (!isObject.empty()) isObject.pop_back();
            // Back in the root object, the member whose value just closed no longer applies.
            if (level == 1) topMember.clear();
            expectKey = false;
            ++i;
            continue;
        }
        // A number, true, false or null.
        valueStarts();
        while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && text[i] != '\n' && text[i] != ' ') ++i;
    }
    return lines;
}

}  // namespace cb::platform::assets
