#pragma once
// The table-reload announcement the table catalog raises after each successful load, once the
// new lookup is built and the loaded flag set. The application's observer hub implements it
// (its reload stream); subscribers run at once on the calling thread.

namespace cb::catalog {

class ISpecReloadObserver {
public:
    virtual ~ISpecReloadObserver() = default;
    virtual void EmitSpecDataReloaded() = 0;
};

}  // namespace cb::catalog
