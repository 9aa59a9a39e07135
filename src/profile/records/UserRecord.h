#pragma once
// What every player record shares: its category key, the dirty flag and the guarded load.
// A record derives from it and supplies ResetState (its initial state) and ReadState (the
// state of a non-empty text; throws DataError or a JSON error on a text it cannot
// read). LoadFromJson resets first, so a refused text leaves the initial state.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/DataError.h"
#include "profile/records/IUserData.h"
#include "profile/records/UserDataKeys.h"

namespace cb::profile {


class UserRecord : public IUserData {
public:
    std::string_view Category() const final { return CategoryKeyOf(kind_); }
    UserDataKind Kind() const { return kind_; }
    bool IsDirty() const final { return dirty_; }
    void ClearDirty() final { dirty_ = false; }
    bool IsLoadFailed() const final { return loadFailed_; }
    bool LoadFromJson(std::string_view json) final;

protected:
    explicit UserRecord(UserDataKind kind) : kind_(kind) {}
    UserRecord(const UserRecord&) = delete;
    UserRecord& operator=(const UserRecord&) = delete;

    void MarkDirty() { dirty_ = true; }

    // Back to the state of a new record (the dirty flag is handled by LoadFromJson).
    virtual void ResetState() = 0;
    // Reads a non-empty text over the reset state; throws when the text cannot be read.
    virtual void ReadState(std::string_view json) = 0;

private:
    UserDataKind kind_;
    bool dirty_ = false;
    bool loadFailed_ = false;
};

}  // namespace cb::profile
