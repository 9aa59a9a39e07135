/*
 * Applies a clip curve by curve: the path is resolved to an object, the curve is sampled at the
 * time, and the result is blended with what the object shows now and written back. Since the
 * written value is the start of the next blend, the order of curves and of calls matters when
 * weights are below 1. A curve whose path leads to no object is skipped, and the rest still apply.
 */
#include "platform/anim/ClipSampler.h"

#include <algorithm>

#include "platform/anim/SpriteRenderer.h"
#include "platform/anim/UiMaterial.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace cb::platform::anim {

namespace {

// The sprite renderer's color wins when the object has both components. SetObjectColor writes to
// both, so they end up with the same color.
ui::Color ObjectColor(engine::GameObject& go) {
    if (auto* s = go.GetComponent<SpriteRenderer>()) return s->GetColor();
    if (auto* g = go.GetComponent<ui::Graphic>()) return g->GetColor();
    return ui::Color::White();
}

void SetObjectColor(engine::GameObject& go, ui::Color c) {
    if (auto* s = go.GetComponent<SpriteRenderer>()) s->SetColor(c);
    if (auto* g = go.GetComponent<ui::Graphic>()) g->SetColor(c);
}

}  // namespace

// Walks down one name at a time: "Body/Arm" finds the child "Body", then "Arm" below it. Of
// siblings with the same name the first is taken, and a missing name sets the position to null,
// which ends the loop.
engine::GameObject* FindChildPath(engine::GameObject& root, std::string_view path) {
    engine::GameObject* at = &root;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        engine::GameObject* next = nullptr;
        for (int i = 0; i < at->ChildCount(); ++i)
            if (at->Child(i)->Name() == part) {
                next = at->Child(i);
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

void SampleClip(engine::GameObject& root, const AnimationClip& clip, float time, float weight,
                std::vector<std::pair<std::string, float>>* floats) {
    for (const auto& curve : clip.curves) {
        engine::GameObject* go = FindChildPath(root, curve.path);
        if (!go) continue;
        float v[4] = {0, 0, 0, 0};
        curve.Sample(time, v);
        // From 2 towards 6 at weight 0.25 gives 3; the same call again starts from 3 and gives
        // 3.75. Weight 1 replaces the value.
        auto blend = [weight](float current, float target) { return current + (target - current) * weight; };
        engine::Transform& tr = go->GetTransform();
        switch (curve.property) {
            case ClipProperty::Position: {
                const Vector3 c = tr.LocalPosition();
                tr.SetLocalPosition({blend(c.x, v[0]), blend(c.y, v[1]), blend(c.z, v[2])});
                break;
            }
            case ClipProperty::Scale: {
                const Vector3 c = tr.LocalScale();
                tr.SetLocalScale({blend(c.x, v[0]), blend(c.y, v[1]), blend(c.z, v[2])});
                break;
            }
            case ClipProperty::Rotation: {
                Vector3 e = tr.LocalEulerAngles();
                e.z = blend(e.z, v[0]);
                tr.SetLocalEulerAngles(e);
                break;
            }
            case ClipProperty::Color: {
                const ui::Color c = ObjectColor(*go);
                SetObjectColor(*go, {blend(c.r, v[0]), blend(c.g, v[1]), blend(c.b, v[2]), blend(c.a, v[3])});
                break;
            }
            case ClipProperty::Alpha: {
                // Reads the color afresh, so red, green and blue set by an earlier color curve are
                // kept.
                ui::Color c = ObjectColor(*go);
                c.a = blend(c.a, v[0]);
                SetObjectColor(*go, c);
                break;
            }
            case ClipProperty::Sprite: {
                if (weight < 0.5f) break;
                const Keyframe* k = curve.KeyAt(time);
                if (auto* s = go->GetComponent<SpriteRenderer>(); s && s->GetSprite().address != k->text) {
                    // Works on a copy of the current sprite so that its other fields survive; only
                    // the address changes. The test above skips the call when the address is
                    // already right.
                    ui::Sprite sprite = s->GetSprite();
                    sprite.address = k->text;
                    s->SetSprite(std::move(sprite));
                }
                if (auto* img = go->GetComponent<ui::Image>(); img && img->GetSprite().address != k->text) {
                    ui::Sprite sprite = img->GetSprite();
                    sprite.address = k->text;
                    img->SetSprite(std::move(sprite));
                }
                break;
            }
            case ClipProperty::Active: {
                if (weight < 0.5f) break;
                // The sampled number becomes a switch: 0.5 and above is on. FindChildPath does not
                // look at activity, so a later sample can turn the object on again.
                const bool on = v[0] >= 0.5f;
                if (go->ActiveSelf() != on) go->SetActive(on);
                break;
            }
            case ClipProperty::Float: {
                if (auto* m = go->GetComponent<UiMaterial>(); m && m->HasFloat(curve.name)) {
                    m->SetFloat(curve.name, blend(m->GetFloat(curve.name), v[0]));
                    break;
                }
                if (!floats) break;
                auto it = std::find_if(floats->begin(), floats->end(), [&](const auto& f) { return f.first == curve.name; });
                if (it == floats->end()) {
                    // A name seen for the first time has nothing to blend from, so its value is
                    // stored whole, whatever the weight: 0.8 at weight 0.5 stores 0.8, and a
                    // following 0 at weight 0.5 makes it 0.4. Entries are keyed by name alone, so
                    // curves of different objects with one name share an entry.
                    floats->emplace_back(curve.name, v[0]);
                } else {
                    it->second = blend(it->second, v[0]);
                }
                break;
            }
        }
    }
}

}  // namespace cb::platform::anim
