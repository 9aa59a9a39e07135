#include "catalog/lookup/SpecCatalog.h"

namespace cb::tables {

ISpecCatalogSource* SpecCatalog::source_ = nullptr;

SpecLookup* SpecCatalog::Current() { return source_ != nullptr ? source_->Lookup() : nullptr; }
SpecDataManager* SpecCatalog::Spec() { return source_ != nullptr ? source_->Spec() : nullptr; }
bool SpecCatalog::IsLoaded() { return source_ != nullptr && source_->IsLoaded(); }
void SpecCatalog::Bind(ISpecCatalogSource* source) { source_ = source; }
ISpecCatalogSource* SpecCatalog::Source() { return source_; }

}  // namespace cb::tables
