#include "catalog/lookup/SpecCatalog.h"

#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/StatCatalog.h"

namespace cb::tables {

ISpecCatalogSource* SpecCatalog::source_ = nullptr;

SpecLookup* SpecCatalog::Current() { return source_ != nullptr ? source_->Lookup() : nullptr; }
SpecDataManager* SpecCatalog::Spec() { return source_ != nullptr ? source_->Spec() : nullptr; }
bool SpecCatalog::IsLoaded() { return source_ != nullptr && source_->IsLoaded(); }
void SpecCatalog::Bind(ISpecCatalogSource* source) {
    source_ = source;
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
ISpecCatalogSource* SpecCatalog::Source() { return source_; }

}  // namespace cb::tables
