#pragma once
// The table manager's loads from local sources: the payload shipped in the app (the shipped
// table database) and the newest local payload (the newer of the runtime cache and the shipped
// data). Each ends in SpecDataManager::Load (version, payload, empty experiment) and answers
// success as a bool; nothing is raised, every failure is one "[SpecDataManager]" error line and
// the tables loaded before stay.
//
// Each takes the database it reads (the caller's; the application passes the bound bindings
// SpecDataResourceLoader and RuntimeSpecDataCache); a null database counts as an unavailable
// one, which gives no payload. The version of a successful load goes to the manager's sink.

#include "tables/manager/SpecDataManager.h"

namespace cb::tables {

class SpecDataResourceLoader;
class IRuntimeSpecDataCache;

// Loads the shipped payload (production environment, store platform Google) as the shipped
// version. An absent or empty payload ends in the manager's decompression error. When the load
// fails, the copy of the shipped database is replaced from the package once
// (SpecDataResourceLoader::ReplaceShippedCopy) and the load tried again.
bool LoadFromResource(SpecDataManager& manager, SpecDataResourceLoader* shipped);

// The same source (and the same one replacement), but an absent or empty payload is refused
// before decoding with the "Built-in" error line.
bool LoadFromBuiltin(SpecDataManager& manager, SpecDataResourceLoader* shipped);

// Loads the newest local payload (source All: the cache when its version is at least 1 and not
// below the shipped one, else the shipped payload) as that version. An absent or empty payload
// is refused with the "Cache" error line.
bool LoadFromLatestCache(SpecDataManager& manager, IRuntimeSpecDataCache* cache);

}  // namespace cb::tables
