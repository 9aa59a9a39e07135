#pragma once
// What the static table catalog reads from whoever owns the loaded tables.

namespace cb::tables {
class SpecDataManager;
}  // namespace cb::tables
namespace cb::catalog {

class SpecLookup;

class ISpecCatalogSource {
public:
    virtual ~ISpecCatalogSource() = default;
    // The typed tables, or null.
    virtual tables::SpecDataManager* Spec() = 0;
    // The lookup, or null.
    virtual SpecLookup* Lookup() = 0;
    // Whether tables have been loaded.
    virtual bool IsLoaded() const = 0;
};

}  // namespace cb::catalog
