#pragma once
// The equipment record's service: level-ups with enhance scrolls, promotions at gate levels
// with advance scrolls, grade-ups that consume other pieces, level resets with a refund of
// every scroll paid, typed slots, locks and new pieces. A piece is named by its code and grade;
// the first such piece of the record answers.

#include <map>
#include <string>
#include <vector>

#include "services/contracts/GrowthServices.h"

namespace cb::profile {
}
namespace cb::domain {
class IEquipSpecSource;
class UserEquip;
class UserEquipData;
}  // namespace cb::domain
namespace cb::player {
class UserCurrencyData;
}  // namespace cb::player

namespace cb::services {

class IAlramService;
class IGrowthSignals;
class IInventoryGateway;
class IServiceHost;

class EquipService final : public IEquipService {
public:
    EquipService(IServiceHost& host, IGrowthSignals& signals, const domain::IEquipSpecSource& spec,
                 domain::UserEquipData& equip, player::UserCurrencyData& currency, IInventoryGateway& inventory,
                 IAlramService& alram);

    Task<EquipLevelUpResponse> LevelUp(EquipLevelUpRequest request) override;
    Task<EquipBulkLevelUpResponse> BulkLevelUp(EquipBulkLevelUpRequest request) override;
    Task<EquipPromoteResponse> Promote(EquipPromoteRequest request) override;
    Task<EquipGradeUpResponse> GradeUp(EquipGradeUpRequest request) override;
    Task<EquipGradeUpAllResponse> GradeUpAll(EquipGradeUpAllRequest request) override;
    Task<EquipResetLevelResponse> ResetLevel(EquipResetLevelRequest request) override;
    Task<EquipEquipResponse> Equip(EquipEquipRequest request) override;
    Task<EquipLockResponse> Lock(EquipLockRequest request) override;
    Task<EquipAddResponse> Add(EquipAddRequest request) override;
    // Empty when the piece is missing or has nothing to refund.
    std::vector<text::ObtainableItem> GetResetLevelPreview(const std::string& equipCode, tables::Grade grade) override;
    bool HasGradeUpAllTarget() override;

    // The scrolls paid for a piece's levels and promotions, enhance scrolls first.
    std::vector<text::ObtainableItem> RefundOf(const domain::UserEquip& piece) const;

private:
    struct GradeUpTarget {
        domain::UserEquip* Target = nullptr;
        std::vector<domain::UserEquip*> Materials;
    };
    std::optional<GradeUpTarget> FindGradeUpTarget() const;
    // Every operation on one piece starts alike: one frame, then the piece of that code and
    // grade (null when it is not owned).
    Task<domain::UserEquip*> YieldAndFind(const std::string& equipCode, tables::Grade grade);
    // Why a piece cannot gain a level (at the top level, or a promotion is due), or none.
    template <class Response>
    std::optional<Response> LevelUpRefusal(const domain::UserEquip& piece) const;
    // Spends the costs in order; false when the balances fall short or a spend was not applied.
    Task<bool> SpendAll(std::vector<text::CurrencyValue> costs, std::string at, std::string detail);
    // Grants the refund and then resets the piece; false (and the piece as it was) when the
    // grant was not applied.
    Task<bool> RefundAndReset(domain::UserEquip& piece, std::vector<text::ObtainableItem> refund);
    std::string IdDetail(const std::string& equipCode) const;

    IServiceHost& host_;
    IGrowthSignals& signals_;
    const domain::IEquipSpecSource& spec_;
    domain::UserEquipData& equip_;
    player::UserCurrencyData& currency_;
    IInventoryGateway& inventory_;
    IAlramService& alram_;
};

}  // namespace cb::services
