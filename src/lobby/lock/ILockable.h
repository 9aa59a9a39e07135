#pragma once
// A screen part with a locked look (a lobby tab button, a sub-tab, a banner): its owner's gate
// tells it when its unlock tag opens or closes.

namespace cb::lobby {

class ILockable {
public:
    virtual ~ILockable() = default;
    virtual void SetLocked(bool locked) = 0;
};

}  // namespace cb::lobby
