#pragma once
// The player record of draws ("user_gacha"): one entry per draw table the player has used,
// in creation order, stored as {"Items":[...]}. The draw rules change the entries during a
// draw; the draw service then marks the record dirty and saves it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/gacha/UserGacha.h"
#include "profile/records/UserRecord.h"

namespace cb::profile {

class IReadOnlyUserGachaData {
public:
    virtual ~IReadOnlyUserGachaData() = default;
    virtual std::vector<UserGacha*> Datas() const = 0;
    // The first entry of that code; a new one (appended, not marking the record dirty) when
    // there is none. The entry stays valid until it is reset or the record loaded again.
    virtual UserGacha& GetOrAddUserGacha(std::string_view codeName) = 0;
};

class UserGachaData final : public UserRecord, public IReadOnlyUserGachaData {
public:
    UserGachaData() : UserRecord(UserDataKind::Gacha) {}

    std::string ToJson() const override;

    std::vector<UserGacha*> Datas() const override;
    UserGacha& GetOrAddUserGacha(std::string_view codeName) override;

    void Internal_MarkDirty();
    // Moves whenever entries may have been dropped (a load, a reset): an entry held across a
    // wait still belongs to the record while the count stands.
    uint64_t Generation() const { return generation_; }
    // Removes every entry of that code (duplicates included).
    void Internal_Reset(std::string_view codeName);
    void Internal_ResetAll();

    Event<> OnChanged;

protected:
    void ResetState() override {
        entries_.clear();
        ++generation_;
    }
    void ReadState(std::string_view json) override;

private:
    std::vector<std::unique_ptr<UserGacha>> entries_;
    uint64_t generation_ = 0;
};

}  // namespace cb::profile
