/*
 * Builds the property tweens by pairing a getter and a setter on a component with an end value and
 * handing them to a TweenManager. The component helpers go through Channels, while DOFloat and the
 * punches call the manager directly; each path ends in Bind, which sets target and link. The
 * helpers keep no state: the tween reads and writes the live component through a captured pointer
 * or reference, so the link to the object is what ends it in time.
 */
#include "platform/anim/TweenProps.h"

#include "platform/anim/UiMaterial.h"

#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::anim {

namespace {

TweenManager& Use(TweenManager* manager) { return manager ? *manager : *Tweens::Required(); }

// The key is the address of the engine::Object base, so KillTarget has to be given that same
// address. `t` is only a handle, so the copy returned refers to the same running tween.
Tween Bind(Tween t, const engine::Object& target) {
    t.SetTarget(&target).SetLink(target);
    return t;
}

// Tween of a component's value of N channels through a getter and setter on it.
template <class C, class Get, class Set>
Tween Channels(C& c, int n, const float* to, float duration, TweenManager* manager, Get get, Set set) {
    // Capturing `c` by reference binds to the component itself, not to this function's parameter,
    // so the lambdas stay usable after the return for as long as the component lives. `to` points
    // at a local or parameter of the calling helper and is good only during this call.
    return Bind(Use(manager).To([&c, get](float* out) { get(c, out); }, [&c, set](const float* in) { set(c, in); }, n, to,
                                duration),
                c);
}

void GetV3(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 V3(const float* in) { return {in[0], in[1], in[2]}; }

}  // namespace

// World position; DOLocalMove is the one relative to the parent. The setter writes all three axes,
// so another tween moving the same transform would be overwritten on each step.
Tween DOMove(engine::Transform& t, Vector3 to, float duration, TweenManager* manager) {
    const float v[3] = {to.x, to.y, to.z};
    return Channels(
        t, 3, v, duration, manager, [](engine::Transform& c, float* out) { GetV3(c.Position(), out); },
        [](engine::Transform& c, const float* in) { c.SetPosition(V3(in)); });
}

Tween DOLocalMove(engine::Transform& t, Vector3 to, float duration, TweenManager* manager) {
    const float v[3] = {to.x, to.y, to.z};
    return Channels(
        t, 3, v, duration, manager, [](engine::Transform& c, float* out) { GetV3(c.LocalPosition(), out); },
        [](engine::Transform& c, const float* in) { c.SetLocalPosition(V3(in)); });
}

Tween DOAnchorPos(ui::RectTransform& t, Vector2 to, float duration, TweenManager* manager) {
    const float v[2] = {to.x, to.y};
    return Channels(
        t, 2, v, duration, manager,
        [](ui::RectTransform& c, float* out) {
            out[0] = c.AnchoredPosition().x;
            out[1] = c.AnchoredPosition().y;
        },
        [](ui::RectTransform& c, const float* in) { c.SetAnchoredPosition({in[0], in[1]}); });
}

Tween DOScale(engine::Transform& t, Vector3 to, float duration, TweenManager* manager) {
    const float v[3] = {to.x, to.y, to.z};
    return Channels(
        t, 3, v, duration, manager, [](engine::Transform& c, float* out) { GetV3(c.LocalScale(), out); },
        [](engine::Transform& c, const float* in) { c.SetLocalScale(V3(in)); });
}

// The angle is tweened as a plain number, not along the shorter way round: when the getter reports
// 350 and `degrees` is 10, a linear ease passes 180 halfway.
Tween DORotateZ(engine::Transform& t, float degrees, float duration, TweenManager* manager) {
    return Channels(
        t, 1, &degrees, duration, manager, [](engine::Transform& c, float* out) { out[0] = c.LocalEulerAngles().z; },
        [](engine::Transform& c, const float* in) {
            // The other two angles are read afresh on each step, so a change made to them while
            // the tween runs is kept.
            Vector3 e = c.LocalEulerAngles();
            e.z = in[0];
            c.SetLocalEulerAngles(e);
        });
}

Tween DORotateY(engine::Transform& t, float degrees, float duration, TweenManager* manager) {
    return Channels(
        t, 1, &degrees, duration, manager, [](engine::Transform& c, float* out) { out[0] = c.LocalEulerAngles().y; },
        [](engine::Transform& c, const float* in) {
            Vector3 e = c.LocalEulerAngles();
            e.y = in[0];
            c.SetLocalEulerAngles(e);
        });
}

Tween DOSizeDelta(ui::RectTransform& t, Vector2 to, float duration, TweenManager* manager) {
    const float v[2] = {to.x, to.y};
    return Channels(
        t, 2, v, duration, manager,
        [](ui::RectTransform& c, float* out) {
            out[0] = c.SizeDelta().x;
            out[1] = c.SizeDelta().y;
        },
        [](ui::RectTransform& c, const float* in) { c.SetSizeDelta({in[0], in[1]}); });
}

// Alpha is one of the four channels, so a DOFade on the same graphic competes with this tween for
// it.
Tween DOColor(ui::Graphic& g, ui::Color to, float duration, TweenManager* manager) {
    const float v[4] = {to.r, to.g, to.b, to.a};
    return Channels(
        g, 4, v, duration, manager,
        [](ui::Graphic& c, float* out) {
            const ui::Color k = c.GetColor();
            out[0] = k.r;
            out[1] = k.g;
            out[2] = k.b;
            out[3] = k.a;
        },
        [](ui::Graphic& c, const float* in) { c.SetColor({in[0], in[1], in[2], in[3]}); });
}

Tween DOFade(ui::Graphic& g, float to, float duration, TweenManager* manager) {
    return Channels(
        g, 1, &to, duration, manager, [](ui::Graphic& c, float* out) { out[0] = c.GetColor().a; },
        [](ui::Graphic& c, const float* in) {
            // Only alpha is replaced in the current colour: (1, 0.5, 0, 1) faded to 0 is (1, 0.5,
            // 0, 0.5) at the halfway value, and a colour set meanwhile keeps its red, green and
            // blue.
            ui::Color k = c.GetColor();
            k.a = in[0];
            c.SetColor(k);
        });
}

Tween DOFade(ui::CanvasGroup& group, float to, float duration, TweenManager* manager) {
    return Channels(
        group, 1, &to, duration, manager, [](ui::CanvasGroup& c, float* out) { out[0] = c.Alpha(); },
        [](ui::CanvasGroup& c, const float* in) { c.SetAlpha(in[0]); });
}

// The eased value is passed on without a clamp here, so an ease that overshoots hands
// SetFillAmount values beyond `to`.
Tween DOFillAmount(ui::Image& image, float to, float duration, TweenManager* manager) {
    return Channels(
        image, 1, &to, duration, manager, [](ui::Image& c, float* out) { out[0] = c.FillAmount(); },
        [](ui::Image& c, const float* in) { c.SetFillAmount(in[0]); });
}

Tween DOFloat(UiMaterial& material, std::string_view name, float to, float duration, TweenManager* manager) {
    UiMaterial* m = &material;
    // The name is copied because the caller's view may be gone by the time the tween calls the
    // lambdas. It is looked up on each call, so after a SetEffect the tween goes on with the new
    // effect's float of that name, or has no effect if there is none.
    std::string key(name);
    return Bind(Use(manager).To([m, key] { return m->GetFloat(key); }, [m, key](float v) { m->SetFloat(key, v); }, to, duration),
                material);
}

// `punch` is an offset from the current scale, not an end value: 0.2 on a scale of 1 swings up to
// 1.2 and, with elasticity 0.5, down to about 0.9. The scale at the start counts as rest, so
// complete a running punch before starting another, or the swung scale becomes the new rest.
Tween DOPunchScale(engine::Transform& t, Vector3 punch, float duration, int vibrato, float elasticity,
                   TweenManager* manager) {
    const float v[3] = {punch.x, punch.y, punch.z};
    engine::Transform* tr = &t;
    return Bind(Use(manager).Punch([tr](float* out) { GetV3(tr->LocalScale(), out); },
                                   [tr](const float* in) { tr->SetLocalScale(V3(in)); }, 3, v, duration, vibrato, elasticity),
                t);
}

// Works on the local position, so the object shakes relative to its parent and still follows it.
Tween DOPunchPosition(engine::Transform& t, Vector3 punch, float duration, int vibrato, float elasticity,
                      TweenManager* manager) {
    const float v[3] = {punch.x, punch.y, punch.z};
    engine::Transform* tr = &t;
    return Bind(Use(manager).Punch([tr](float* out) { GetV3(tr->LocalPosition(), out); },
                                   [tr](const float* in) { tr->SetLocalPosition(V3(in)); }, 3, v, duration, vibrato,
                                   elasticity),
                t);
}

}  // namespace cb::platform::anim
