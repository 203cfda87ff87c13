/*
 * Keeps the current application's PromotionServices, made by default so that Current can
 * dereference it; Install ignores null and destroys the old object, which ends references taken
 * earlier.
 */
#include "promotion/promotion_services.h"

#include "platform/core/application.h"

namespace ct {

namespace {
struct InstalledPromotion {
    std::unique_ptr<PromotionServices> services = std::make_unique<PromotionServices>();
};
}  // namespace

PromotionServices& PromotionServices::Current() {
    return *Application::Current().Get<InstalledPromotion>().services;
}

void PromotionServices::Install(std::unique_ptr<PromotionServices> services) {
    if (services) Application::Current().Get<InstalledPromotion>().services = std::move(services);
}

}  // namespace ct
