/*
 * Both calls pass straight on to Point, so this class stores nothing.
 */
#include "profile/records/UserDataCatalog.h"

namespace cb::profile {


IUserDataSource* UserDataCatalog::Current() { return Point::Get(); }

void UserDataCatalog::Bind(IUserDataSource* source) { Point::Bind(source); }

}  // namespace cb::profile
