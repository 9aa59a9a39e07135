#include "profile/records/UserDataCatalog.h"

namespace cb::profile {

IUserDataSource* UserDataCatalog::current_ = nullptr;

IUserDataSource* UserDataCatalog::Current() { return current_; }

void UserDataCatalog::Bind(IUserDataSource* source) { current_ = source; }

}  // namespace cb::profile
