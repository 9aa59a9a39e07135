/*
 * Gives each error code its enumerator's spelling, as a view of a string literal that stays valid
 * for the whole run.
 */
#include "platform/io/DocumentStoreError.h"

namespace cb::platform::io {

std::string_view DocumentStoreErrorCodeName(DocumentStoreErrorCode code) {
    switch (code) {
        case DocumentStoreErrorCode::CannotOpen: return "CannotOpen";
        case DocumentStoreErrorCode::NotADatabase: return "NotADatabase";
        case DocumentStoreErrorCode::Corrupt: return "Corrupt";
        case DocumentStoreErrorCode::SchemaMismatch: return "SchemaMismatch";
        case DocumentStoreErrorCode::ReadOnly: return "ReadOnly";
        case DocumentStoreErrorCode::InvalidArgument: return "InvalidArgument";
        case DocumentStoreErrorCode::Busy: return "Busy";
        case DocumentStoreErrorCode::Io: return "Io";
        case DocumentStoreErrorCode::BadDocument: return "BadDocument";
    }
    // Reached only by a value that is no enumerator, such as a cast 0, because every case above
    // returns.
    return "Unknown";
}

}  // namespace cb::platform::io
