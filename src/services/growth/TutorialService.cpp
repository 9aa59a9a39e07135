#include "services/growth/TutorialService.h"

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"
#include "player/user/UserCardData.h"
#include "player/user/UserTutorialData.h"
#include "services/contracts/IAlramService.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {

TutorialService::TutorialService(IServiceHost& host, ITutorialSignals& signals, player::UserTutorialData& tutorial,
                                 player::UserCardData& card, IInventoryGateway& inventory, IAlramService& alram)
    : host_(host), signals_(signals), tutorial_(tutorial), card_(card), inventory_(inventory), alram_(alram) {}

Task<TutorialCompleteResponse> TutorialService::Complete(TutorialCompleteRequest request) {
    co_await host_.YieldAsync();
    TutorialCompleteResponse response;
    response.Succeed();
    if (tutorial_.IsCompleted(request.TutorialId)) co_return response;
    tutorial_.Internal_Complete(request.TutorialId);
    co_await host_.SaveDirtyAsync();
    signals_.TutorialCompleted(request.TutorialId);
    signals_.SendTutorialPass(request.TutorialId);
    co_return response;
}

Task<TutorialUnlockObjectResponse> TutorialService::UnlockObject(TutorialUnlockObjectRequest request) {
    co_await host_.YieldAsync();
    TutorialUnlockObjectResponse response;
    response.Succeed();
    if (tutorial_.IsObjectUnlocked(request.Tag)) co_return response;
    tutorial_.Internal_UnlockObject(request.Tag);
    alram_.Record(std::string(ContentOpenKind), request.Tag, 0);
    co_await host_.SaveDirtyAsync();
    co_return response;
}

Task<TutorialGrantUltimateCardResponse> TutorialService::GrantUltimateCard(TutorialGrantUltimateCardRequest request) {
    using Response = TutorialGrantUltimateCardResponse;
    co_await host_.YieldAsync();
    if (request.CardCode.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "지급할 궁극 카드 코드 없음");
    if (request.Count < 1) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, fmt::format("잘못된 지급 수량: {}", request.Count));
    }
    auto* lookup = catalog::SpecCatalog::Current();
    const auto card = lookup ? lookup->CardObject(request.CardCode) : nullptr;
    if (!card) co_return Failed<Response>(ServiceError::NOT_FOUND, "Card not found: " + request.CardCode);
    if (!card->IsSpecial()) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "궁극(Special) 카드가 아님: " + request.CardCode);
    }
    Response response;
    response.Succeed();
    if (card_.IsUnlocked(request.CardCode) || card_.CanUnlock(request.CardCode)) co_return response;

    const text::ObtainableItem item = text::ObtainableItem::FromCard(request.CardCode, request.Count);
    std::vector<text::ObtainableItem> items{item};
    const bool granted = co_await inventory_.ApplyObtainablesAsync(std::move(items), std::string(GrantReason),
                                                                  request.CardCode, {});
    if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "궁극 카드 지급 실패: " + request.CardCode);
    co_await host_.SaveDirtyAsync();
    response.Granted = item;
    co_return response;
}

}  // namespace cb::services
