/*
 * Emits the code behind the header's extern template declarations; a sheet left out here would
 * fail to link.
 */
#include "tables/schema/SpecData.h"

namespace cb::tables {

#define CB_SHEET_BEGIN(Sheet, KeyColumn)                                              \
    template class ISpecData<SheetTraits<Sheet##Row>::Key, Sheet##Row>;               \
    template class SpecData<SheetTraits<Sheet##Row>::Key, Sheet##Row>;
#include "tables/schema/Sheets.def"

}  // namespace cb::tables
