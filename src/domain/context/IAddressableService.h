#pragma once
// The asset loader as the domain reaches it: authored documents by address. An address is the
// document's path under the content folder without ".json" ("Common/Slime" is
// content/Common/Slime.json); the battle stage implements it over the packaged content, tests
// with documents in memory.

#include <optional>
#include <string>
#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class IAddressableService {
public:
    virtual ~IAddressableService() = default;
    // The document's text, or none when nothing is found at the address. With useCache the text
    // stays cached and later loads of the address share it.
    virtual platform::async::Task<std::optional<std::string>> LoadDocumentAsync(std::string address, bool useCache, platform::async::CancellationToken ct) = 0;
    // Drops the cached text of the address, if any.
    virtual void Release(std::string_view address) { (void)address; }
};

}  // namespace cb::domain
