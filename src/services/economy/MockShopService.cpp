/*
 * Puts a filter before the registered shop: a purchase waits one frame, is checked against the
 * current tables and is then either refused here or passed on. Nothing is granted or charged here;
 * the registered service does the selling.
 */
#include "services/economy/MockShopService.h"

#include <string>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "profile/shop/ShopProdItem.h"
#include "services/growth/IServiceHost.h"

namespace cb::services {

namespace {

bool SoldInGame(const profile::ShopProdItem& product) {
    // A product without a price is refused like one of an unlisted type; the type names are
    // matched exactly, case included.
    if (!product.Price()) return false;
    const std::string& type = product.Price()->Type;
    return type == "Currency" || type == "Free" || type == "Ad";
}

}  // namespace

MockShopService::MockShopService(IShopService& registered, IServiceHost& host) : registered_(registered), host_(host) {}

Task<PurchaseResponse> MockShopService::Purchase(PurchaseRequest request) {
    co_await host_.YieldAsync();
    auto* lookup = catalog::SpecCatalog::Current();
    const auto product = lookup ? lookup->ShopProdObject(request.ProductCode) : nullptr;
    if (!product) co_return Failed<PurchaseResponse>(ServiceError::NOT_FOUND, "Product not found: " + request.ProductCode);
    if (!SoldInGame(*product)) {
        co_return Failed<PurchaseResponse>(ServiceError::INVALID_REQUEST,
                                           "Product not sold for in-game prices: " + request.ProductCode);
    }
    // The request is moved only here, because the lookup and both refusals above read its product
    // code.
    co_return co_await registered_.Purchase(std::move(request));
}

Task<GetPurchaseInfoResponse> MockShopService::GetPurchaseInfo(GetPurchaseInfoRequest request) {
    // Not a coroutine: the registered service's task is returned as it is, without the frame's
    // wait of the other two calls.
    return registered_.GetPurchaseInfo(std::move(request));
}

Task<ResetProductsResponse> MockShopService::ResetProducts(ResetProductsRequest request) {
    co_await host_.YieldAsync();
    co_return co_await registered_.ResetProducts(std::move(request));
}

}  // namespace cb::services
