#include "core/sceneutils/BuildInfo.h"

#include <stdexcept>

#include "platform/device/IPackageInfo.h"

namespace cb::core {

namespace {
device::IPackageInfo* g_package = nullptr;
}

void BuildInfo::Bind(device::IPackageInfo* package) { g_package = package; }

std::string BuildInfo::GetVersionCode() {
    if (!g_package) throw std::logic_error("BuildInfo::GetVersionCode: no package service is bound");
    return std::to_string(g_package->VersionCode());
}

}  // namespace cb::core
