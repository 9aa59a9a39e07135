#pragma once
// The static access point through which the domain libraries read the loaded game tables.
// The table service binds itself in its Initialize; before that every answer is none/false.

#include "catalog/lookup/ISpecCatalogSource.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::catalog {

class SpecCatalog {
public:
    // The source's lookup, or null when no source is bound.
    static SpecLookup* Current();
    // The source's tables, or null when no source is bound.
    static tables::SpecDataManager* Spec();
    // The source's loaded flag, or false when no source is bound.
    static bool IsLoaded();
    // Makes the source current (replacing any earlier one); null unbinds.
    static void Bind(ISpecCatalogSource* source);
    // This thread's source when one is bound for it, else the bound source, or null.
    static ISpecCatalogSource* Source();
    // A source for the calling thread only, in front of the shared one (null removes it): a
    // worker thread playing runs reads its own lookup, whose objects are made on first request
    // and so are not shared between threads. Stat definitions follow it through the shared
    // StatCatalog binding, which reads Current().
    static void BindForThisThread(ISpecCatalogSource* source);

private:
    using Point = StaticAccessPoint<"SpecCatalog", ISpecCatalogSource*>;
};

}  // namespace cb::catalog
