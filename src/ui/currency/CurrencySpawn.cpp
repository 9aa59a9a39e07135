/*
 * Flies one coin as a sequence of pop-out, pause and flight to the destination. UISet draws the
 * random values, sets the icon on the image bound in Initialize and builds the sequence, whose
 * completion calls the arrival action and then destroys the coin. Disabling or destroying the coin
 * kills a sequence in progress.
 */
#include "ui/currency/CurrencySpawn.h"

#include <cmath>
#include <numbers>

#include "core/helpers/EngineHelper.h"
#include "core/helpers/IRandomSource.h"
#include "managers/assets/IAddressableService.h"
#include "platform/anim/TweenProps.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ui {

void CurrencySpawn::Initialize() {
    Bind<platform::ui::Image, UIImageE>();
    UIFrame::Initialize();
    sequence_ = platform::anim::Sequence{};
}

// The angle runs from the x axis towards y: from (10, 20), 90 degrees and radius 100 give about
// (10, 120), with z kept.
Vector3 CurrencySpawn::GetNewPoint(Vector3 start, float angleDegrees, float radius) {
    const float r = DegreeToRadian(angleDegrees);
    return {start.x + std::cos(r) * radius, start.y + std::sin(r) * radius, start.z};
}

float CurrencySpawn::DegreeToRadian(float angle) { return angle * std::numbers::pi_v<float> / 180.0f; }

void CurrencySpawn::UISet(const platform::ui::Sprite& icon, platform::engine::Transform* destination, std::function<void()> onArrive) {
    // A restart ends the earlier flight first, so that two sequences do not move the coin at once.
    if (sequence_.IsActive()) sequence_.Kill(false);
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    if (!tweens || !random_) {
        log::Error("[CurrencySpawn] No tween manager or random source: the coin cannot fly");
        return;
    }
    platform::engine::Transform& self = GetGameObject().GetTransform();
    start_ = self.Position();
    midDuration_ = core::EngineHelper::Random_H(minDuration, maxDuration, *random_);
    const float angle = core::EngineHelper::Random_H(0.0f, 360.0f, *random_);
    const float radius = core::EngineHelper::Random_H(minRadius, maxRadius, *random_);
    midPoint_ = GetNewPoint(start_, angle, radius);
    midPoint_.z = 0;
    if (platform::ui::Image* image = Get<platform::ui::Image>(UIImageE::Icon)) {
        image->SetSprite(icon);
        if (platform::ui::RectTransform* rt = platform::ui::RectTransform::Find(image->GetGameObject())) rt->SetSizeDelta(iconSize);
    }
    // Without a destination the last move returns to the starting place in zero time, after
    // pop-out and pause, so the arrival action still runs.
    const Vector3 dest = destination ? destination->Position() : self.Position();
    const float duration = destination ? destDuration : 0.0f;
    // At the default settings the longest flight takes 0.9 + 0.3 + 0.45 = 1.65 s, the same as
    // COIN_FLIGHT_SECONDS, so the two have to change together.
    sequence_ = tweens->CreateSequence();
    sequence_.Append(platform::anim::DOMove(self, midPoint_, midDuration_, tweens))
        .AppendInterval(holdDuration)
        .Append(platform::anim::DOMove(self, dest, duration, tweens));
    sequence_.SetLink(GetGameObject());
    platform::engine::Ref<CurrencySpawn> alive(this);
    // The arrival action may destroy the coin, so the coin is fetched through the Ref again before
    // it is touched.
    sequence_.OnComplete([alive, onArrive = std::move(onArrive)] {
        if (onArrive) onArrive();
        CurrencySpawn* coin = alive.Get();
        if (!coin) return;
        if (coin->addressable_) coin->addressable_->Destroy(&coin->GetGameObject());
        else coin->GetGameObject().GetWorld().Destroy(coin->GetGameObject());
    });
}

void CurrencySpawn::OnDisable() {
    if (sequence_.IsActive()) sequence_.Kill(false);
    UIFrame::OnDisable();
}

void CurrencySpawn::OnDestroy() {
    if (sequence_.IsActive()) sequence_.Kill(false);
    UIFrame::OnDestroy();
}

}  // namespace cb::ui
