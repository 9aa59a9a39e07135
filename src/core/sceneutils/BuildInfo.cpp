/*
 * Asks the bound package service for the version code on each call and gives it as text.
 */
#include "core/sceneutils/BuildInfo.h"

#include <stdexcept>

#include "platform/device/IPackageInfo.h"

namespace cb::core {


void BuildInfo::Bind(platform::device::IPackageInfo* package) { Point::Bind(package); }

std::string BuildInfo::GetVersionCode() {
    return std::to_string(Point::Required()->VersionCode());
}

}  // namespace cb::core
