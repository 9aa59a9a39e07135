#include "ContentError.h"

namespace cb::content {

std::string ContentError::ToString() const {
    std::string text = File;
    if (Row > 0) {
        text += ": row " + std::to_string(Row);
        if (!RowKey.empty()) text += " (" + RowKey + ")";
    }
    // Outside a row the name is a member of the file's top-level object (the version file).
    if (!Column.empty()) text += (Row > 0 ? ", column \"" : ": member \"") + Column + "\"";
    text += ": " + Message;
    return text;
}

}  // namespace cb::content
