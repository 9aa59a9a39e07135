#include "catalog/lookup/SpecCatalog.h"

#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/StatCatalog.h"

namespace cb::catalog {


SpecLookup* SpecCatalog::Current() {
    ISpecCatalogSource* source = Source();
    return source ? source->Lookup() : nullptr;
}
tables::SpecDataManager* SpecCatalog::Spec() {
    ISpecCatalogSource* source = Source();
    return source ? source->Spec() : nullptr;
}
bool SpecCatalog::IsLoaded() {
    ISpecCatalogSource* source = Source();
    return source && source->IsLoaded();
}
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
namespace {
thread_local ISpecCatalogSource* threadSource = nullptr;
}  // namespace

ISpecCatalogSource* SpecCatalog::Source() { return threadSource ? threadSource : Point::Get(); }
void SpecCatalog::BindForThisThread(ISpecCatalogSource* source) { threadSource = source; }

}  // namespace cb::catalog
