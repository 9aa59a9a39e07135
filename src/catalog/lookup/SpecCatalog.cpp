#include "catalog/lookup/SpecCatalog.h"

#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/StatCatalog.h"

namespace cb::tables {


SpecLookup* SpecCatalog::Current() { return Point::IsBound() ? Point::Get()->Lookup() : nullptr; }
SpecDataManager* SpecCatalog::Spec() { return Point::IsBound() ? Point::Get()->Spec() : nullptr; }
bool SpecCatalog::IsLoaded() { return Point::IsBound() && Point::Get()->IsLoaded(); }
void SpecCatalog::Bind(ISpecCatalogSource* source) {
    Point::Bind(source);
    // Creatures build their stats from the current tables' stat definitions; the combat code
    // sits below this lookup, so it reads them through its own access point.
    if (source) {
        cb::domain::StatCatalog::Bind([]() -> std::shared_ptr<const cb::domain::StatCatalog::List> {
            SpecLookup* lookup = Current();
            return lookup ? lookup->AllStatDefs() : nullptr;
        });
    } else {
        cb::domain::StatCatalog::Bind({});
    }
}
ISpecCatalogSource* SpecCatalog::Source() { return Point::Get(); }

}  // namespace cb::tables
