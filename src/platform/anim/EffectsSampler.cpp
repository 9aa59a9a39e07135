/*
 * Builds a small scene of sprites, particle emitters, a camera and a vignette from one JSON
 * document. The work has two phases: the document is first read into plain specs, then the specs
 * are turned into objects under one root. Readers report a bad value by throwing, and the public
 * functions catch this and return a failed Result, so a rejected document leaves the world
 * untouched. The particle and effect readers also serve the two smaller functions at the end,
 * which parse a single piece on its own.
 */
#include "platform/anim/EffectsSampler.h"

#include "platform/anim/JsonRead.h"

#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/anim/UiMaterial.h"
#include "platform/anim/Vignette.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {

namespace {

using namespace JsonRead;

MaterialEffect EffectOf(const std::string& name, const std::string& path) {
    static const std::pair<const char*, MaterialEffect> names[] = {{"Glow", MaterialEffect::Glow},
                                                                  {"Dissolve", MaterialEffect::Dissolve},
                                                                  {"Wipe", MaterialEffect::Wipe},
                                                                  {"GradientSweep", MaterialEffect::GradientSweep},
                                                                  {"Outline", MaterialEffect::Outline},
                                                                  {"Iris", MaterialEffect::Iris},
                                                                  {"WaveDissolve", MaterialEffect::WaveDissolve}};
    // Names must match exactly, including case. None is not in the table, so the name "None" is
    // refused like an unknown one.
    for (const auto& [n, e] : names)
        if (name == n) return e;
    Fail(path, fmt::format("unknown effect \"{}\"", name));
}

ParticleSettings ReadParticles(const json& j, const std::string& path) {
    ParticleSettings s;
    if (!j.is_object()) Fail(path, "an object is expected");
    s.duration = Number(j, path, "duration", s.duration);
    // Loop and rate have their own fallbacks here, false and 0, while most other fields fall back
    // to the defaults of ParticleSettings.
    s.loop = j.value("loop", false);
    s.lifetimeMin = Number(j, path, "lifetimeMin", s.lifetimeMin);
    // The maximum falls back to the minimum just read, so the minimum must come first: a file with
    // only "lifetimeMin": 2 gets the fixed range 2 to 2. Speed works the same way, but angleMax
    // keeps its own default.
    s.lifetimeMax = Number(j, path, "lifetimeMax", s.lifetimeMin);
    s.speedMin = Number(j, path, "speedMin", s.speedMin);
    s.speedMax = Number(j, path, "speedMax", s.speedMin);
    s.angleMin = Number(j, path, "angleMin", s.angleMin);
    s.angleMax = Number(j, path, "angleMax", s.angleMax);
    s.startSize = Number(j, path, "startSize", s.startSize);
    // Without an end size the particle keeps its start size; the end color follows the start color
    // in the same way.
    s.endSize = Number(j, path, "endSize", s.startSize);
    s.startColor = ColorOf(j, path, "startColor", s.startColor);
    s.endColor = ColorOf(j, path, "endColor", s.startColor);
    if (j.contains("gravity")) {
        const auto g = Floats(j["gravity"], path + "/gravity", 2);
        s.gravity = {g[0], g[1]};
    }
    s.rate = Number(j, path, "rate", 0);
    if (j.contains("bursts")) {
        const json& bursts = j["bursts"];
        if (!bursts.is_array()) Fail(path + "/bursts", "an array is expected");
        for (size_t i = 0; i < bursts.size(); ++i) {
            const auto b = Floats(bursts[i], fmt::format("{}/bursts/{}", path, i), 2);
            // A burst is a pair of numbers whose second is cut to a whole number: [0.5, 12.9] is
            // stored as 0.5 and 12.
            s.bursts.push_back({b[0], static_cast<int>(b[1])});
        }
    }
    s.maxParticles = static_cast<int>(Number(j, path, "maxParticles", static_cast<float>(s.maxParticles)));
    return s;
}

}  // namespace

Result<EffectsSamplerScene> BuildEffectsSampler(engine::World& world, std::string_view text, std::string_view file) {
    using R = Result<EffectsSamplerScene>;
    // The last argument turns exceptions off, so bad text comes back as a discarded value, which
    // the next line tests. A valid document whose top level is not an object is refused there too.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return R::Failure(fmt::format("{}: not a JSON object", file));
    std::shared_ptr<AnimatorController> controller;
    if (doc.contains("controller")) {
        // ParseController takes text, so this part of the document is written out again. The name
        // passed along points to its place in the file, for use in messages.
        auto c = ParseController(doc["controller"].dump(), fmt::format("{}#/controller", file));
        if (!c.Ok()) return R::Failure(c.Error);
        controller = c.Value;
    }
    EffectsSamplerScene scene;
    // Everything is read and checked before the first object is made.
    struct SpriteSpec {
        std::string name, sprite, layer, state;
        Vector3 position;
        Vector2 size;
        ui::Color color;
        int order = 0;
        // Tells a sprite without a material from one with it; the three fields below are used only
        // when this is set.
        bool hasMaterial = false;
        MaterialEffect effect = MaterialEffect::None;
        std::vector<std::pair<std::string, float>> floats;
        ui::Color effectColor = ui::Color::White();
    };
    struct EmitterSpec {
        std::string name;
        Vector3 position;
        uint32_t seed = 1;
        ParticleSettings settings;
    };
    std::vector<SpriteSpec> sprites;
    std::vector<EmitterSpec> emitters;
    // Used when the file has no camera values: 320 pixels over 2 * 4 units make 40 pixels per
    // unit.
    Vector2 screen{240, 320};
    float orthoSize = 4;
    float vignette = 0, smoothness = 0.4f;
    try {
        if (doc.contains("camera")) {
            const json& c = doc["camera"];
            if (c.contains("screen")) {
                const auto s = Floats(c["screen"], "/camera/screen", 2);
                if (s[0] < 1 || s[1] < 1 || s[0] > 4096 || s[1] > 4096) Fail("/camera/screen", "a size of 1 to 4096 pixels is expected");
                screen = {s[0], s[1]};
            }
            orthoSize = Number(c, "/camera", "orthographicSize", orthoSize);
            // A size of zero would make PixelsPerUnit return 0 and put every world point at the
            // screen's centre.
            if (orthoSize <= 0) Fail("/camera/orthographicSize", "a positive size is expected");
        }
        if (doc.contains("sortingLayers")) {
            // An entry that is not a string throws a json exception, which the last catch turns
            // into a failure.
            for (const auto& l : doc["sortingLayers"]) scene.sortingLayers.push_back(l.get<std::string>());
        } else {
            scene.sortingLayers = {"Default"};
        }
        // A named array, so that the references below can bind to it or to the document without a
        // copy. The document is const, and its const index operator needs the key to exist, hence
        // the contains tests before the lookups.
        const json empty = json::array();
        const json& sj = doc.contains("sprites") ? doc["sprites"] : empty;
        for (size_t i = 0; i < sj.size(); ++i) {
            const std::string p = fmt::format("/sprites/{}", i);
            // If "sprites" is a number or a string, its size is 1 and this index throws, which
            // ends in a failure. A null has size 0 and simply gives no sprites.
            const json& s = sj[i];
            if (!s.is_object()) Fail(p, "an object is expected");
            SpriteSpec spec;
            spec.name = s.value("name", fmt::format("Sprite{}", i));
            spec.sprite = s.value("sprite", "");
            spec.layer = s.value("layer", "Default");
            spec.order = static_cast<int>(Number(s, p, "order", 0));
            const auto pos = Floats(s.value("position", json::array({0, 0})), p + "/position", 2);
            spec.position = {pos[0], pos[1], 0};
            const auto size = Floats(s.value("size", json::array({1, 1})), p + "/size", 2);
            spec.size = {size[0], size[1]};
            spec.color = ColorOf(s, p, "color", ui::Color::White());
            if (s.contains("state")) {
                spec.state = s["state"].get<std::string>();
                // Without a controller any state is an error. Only the first layer is searched,
                // because the later Play call uses layer 0. The check belongs here since the
                // building phase has no way to report a failure.
                if (!controller || !controller->layers.front().Find(spec.state))
                    Fail(p + "/state", fmt::format("no state \"{}\" in the controller", spec.state));
            }
            if (s.contains("material")) {
                const json& m = s["material"];
                spec.hasMaterial = true;
                spec.effect = EffectOf(m.value("effect", ""), p + "/material/effect");
                spec.effectColor = ColorOf(m, p + "/material", "color", ui::Color::White());
                if (m.contains("floats"))
                    for (const auto& [k, v] : m["floats"].items()) {
                        // The key is added to the path, so the message names the exact float that
                        // is wrong.
                        if (!v.is_number()) Fail(p + "/material/floats/" + k, "a number is expected");
                        spec.floats.emplace_back(k, v.get<float>());
                    }
            }
            sprites.push_back(std::move(spec));
        }
        const json& ej = doc.contains("emitters") ? doc["emitters"] : empty;
        for (size_t i = 0; i < ej.size(); ++i) {
            const std::string p = fmt::format("/emitters/{}", i);
            const json& e = ej[i];
            if (!e.is_object()) Fail(p, "an object is expected");
            EmitterSpec spec;
            spec.name = e.value("name", fmt::format("Emitter{}", i));
            const auto pos = Floats(e.value("position", json::array({0, 0})), p + "/position", 2);
            spec.position = {pos[0], pos[1], 0};
            spec.seed = static_cast<uint32_t>(Number(e, p, "seed", 1));
            // Missing settings are read as an empty object, which passes the object test in
            // ReadParticles and yields its fallbacks.
            spec.settings = ReadParticles(e.value("settings", json::object()), p + "/settings");
            emitters.push_back(std::move(spec));
        }
        if (doc.contains("vignette")) {
            vignette = Number(doc["vignette"], "/vignette", "intensity", 0);
            smoothness = Number(doc["vignette"], "/vignette", "smoothness", smoothness);
        }
    } catch (const JsonReadError& e) {
        // Gives messages such as "fx.json: /sprites/0/state: no state "Idle" in the controller".
        return R::Failure(fmt::format("{}: {}: {}", file, e.path, e.what));
    } catch (const json::exception& e) {
        // Exceptions of the json library, such as a wrong type in value or get, carry no path of
        // ours, so only the file and the library's text are given.
        return R::Failure(fmt::format("{}: {}", file, e.what()));
    }

    // From here on nothing returns a failure. The camera, sprites and emitters all become children
    // of this object.
    engine::GameObject& root = world.CreateGameObject("EffectsSampler");
    scene.root = &root;
    // The volume is made even when the file has no vignette; its intensity is then 0.
    Vignette& v = root.AddComponent<PostProcessVolume>().AddVignette();
    v.SetIntensity(vignette);
    v.SetSmoothness(smoothness);
    scene.vignette = &v;
    engine::GameObject& eye = world.CreateGameObject("Camera", &root);
    // The depth does not enter the mapping to pixels. With the fallback screen the world origin
    // lands at (120, 160).
    eye.GetTransform().SetPosition({0, 0, -10});
    scene.camera = &eye.AddComponent<OrthographicCamera>();
    scene.camera->SetScreenSize(screen);
    scene.camera->SetOrthographicSize(orthoSize);
    for (const SpriteSpec& s : sprites) {
        engine::GameObject& go = world.CreateGameObject(s.name, &root);
        go.GetTransform().SetPosition(s.position);
        auto& r = go.AddComponent<SpriteRenderer>();
        r.SetSprite({s.sprite, {}, 0, 0, 0, 0});
        r.SetSize(s.size);
        r.SetColor(s.color);
        r.SetSortingLayerName(s.layer);
        r.SetSortingOrder(s.order);
        if (s.hasMaterial) {
            auto& m = go.AddComponent<UiMaterial>(s.effect);
            m.SetEffectColor(s.effectColor);
            for (const auto& [k, val] : s.floats) m.SetFloat(k, val);
        }
        // A sprite without a state gets no Animator, even if the file has a controller. The
        // controller is set before Play, which names one of its states, and is shared by all the
        // animators made here.
        if (!s.state.empty()) {
            auto& a = go.AddComponent<Animator>();
            a.SetController(controller);
            a.Play(s.state);
        }
    }
    for (const EmitterSpec& e : emitters) {
        engine::GameObject& go = world.CreateGameObject(e.name, &root);
        go.GetTransform().SetPosition(e.position);
        // The emitter starts at once, with its settings and seed fixed at construction.
        go.AddComponent<ParticleEmitter>(e.settings, e.seed).Play();
    }
    return R::Success(scene);
}

Result<ParticleSettings> ParseParticleSettings(std::string_view text, std::string_view path) {
    using R = Result<ParticleSettings>;
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    // Puts the place before the message, or gives the message alone when there is no place, so
    // that it does not start with a bare colon.
    const auto at = [](const std::string& where, const std::string& what) { return where.empty() ? what : where + ": " + what; };
    if (j.is_discarded()) return R::Failure(at(std::string(path), "not JSON"));
    try {
        // The given path is the prefix for the fields: with path "fx" a bad gravity is reported at
        // "fx/gravity".
        return R::Success(ReadParticles(j, std::string(path)));
    } catch (const JsonReadError& e) {
        return R::Failure(at(e.path, e.what));
    } catch (const json::exception& e) {
        return R::Failure(at(std::string(path), e.what()));
    }
}

Result<MaterialEffect> MaterialEffectNamed(std::string_view name) {
    using R = Result<MaterialEffect>;
    try {
        return R::Success(EffectOf(std::string(name), ""));
    } catch (const JsonReadError& e) {
        // EffectOf was given an empty path, so only the message is passed on.
        return R::Failure(e.what);
    }
}

}  // namespace cb::platform::anim
