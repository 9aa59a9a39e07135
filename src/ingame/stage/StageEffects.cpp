/*
 * Builds effect objects from JSON documents, pools them on a stage layer, and ties that layer to
 * the scene and the battle camera. A request by key loads and parses its document on first use,
 * then takes a free instance or builds one, switches it on and lists it as live. Live instances go
 * back to their kind's free list when the sweep finds them finished, or when they are released by
 * hand or by the lifetime's end. The stage view makes the layer and the camera in Awake, so its
 * other calls come after that, except SetTime, which works on either side.
 */
#include "ingame/stage/StageEffects.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "battle/table/UICardHands.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/stage/BattleCameraView.h"
#include "platform/anim/AnimationJson.h"
#include "platform/anim/EffectsSampler.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/UiParticleGraphic.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

using nlohmann::json;
using platform::async::CancellationToken;
using platform::async::Task;
using platform::ui::Color;
using platform::ui::RectTransform;

std::optional<EffectKind> EffectKindFromName(std::string_view name) {
    if (name == "Instant") return EffectKind::Instant;
    if (name == "Projectile") return EffectKind::Projectile;
    if (name == "Attach") return EffectKind::Attach;
    if (name == "Timeline") return EffectKind::Timeline;
    return std::nullopt;
}

namespace {

// A reading mistake at a JSON path.
struct DocError {
    // Built from the parent's path and the key, as in "/projectile/ease". The readers below throw
    // it and ParseEffectDocument turns it into a failure that names the file.
    std::string path;
    std::string what;
};

// A missing key gives the fallback, but a key that is present with the wrong type throws, and JSON
// null counts as a wrong type. The parent's path is empty at the root, so errors there read
// "/playDuration".
float Number(const json& doc, const char* key, float fallback, const std::string& at) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_number()) throw DocError{at + "/" + key, "not a number"};
    return it->get<float>();
}

Vector2 Pair(const json& doc, const char* key, Vector2 fallback, const std::string& at) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw DocError{at + "/" + key, "not a pair of numbers"};
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

Color ColorOf(const json& doc, const char* key, Color fallback, const std::string& at) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    // Alpha is required: a colour of three numbers is an error, not an opaque colour.
    if (!it->is_array() || it->size() != 4) throw DocError{at + "/" + key, "not a colour [r, g, b, a]"};
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!(*it)[i].is_number()) throw DocError{at + "/" + key, "not a colour [r, g, b, a]"};
        c[i] = (*it)[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

std::string Name(const json& doc, const char* key, const std::string& fallback, const std::string& at) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_string()) throw DocError{at + "/" + key, "not a text"};
    return it->get<std::string>();
}

// Reads a text and maps it through the given name reader. A missing key falls back, while an
// unknown name throws: "path": "Arc" is reported at "/projectile/path" instead of quietly becoming
// Straight.
template <class E>
E Named(const json& doc, const char* key, E fallback, std::optional<E> (*from)(std::string_view), const std::string& at) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_string()) throw DocError{at + "/" + key, "not a text"};
    const std::optional<E> e = from(it->get<std::string>());
    if (!e) throw DocError{at + "/" + key, fmt::format("unknown value \"{}\"", it->get<std::string>())};
    return *e;
}

// The two halves default separately, so {"offset": [0, 50]} means 50 above the box's centre. A
// missing key gives the centre with no offset.
CreatureAnchorPoint Anchor(const json& doc, const char* key, const std::string& at) {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (!it->is_object()) throw DocError{at + "/" + key, "not an anchor {\"anchor\", \"offset\"}"};
    const std::string here = at + "/" + key;
    return CreatureAnchorPoint(Named<BoxAnchor>(*it, "anchor", BoxAnchor::Center, &BoxAnchorFromName, here), Pair(*it, "offset", {}, here));
}

// Null means the section is absent, which lets callers test for it in an if. The pointer leads
// into the parsed document and is valid only while that lives.
const json* Member(const json& doc, const char* key, const std::string& at) {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) throw DocError{at + "/" + key, "not an object"};
    return &*it;
}

}  // namespace

// Mistakes caught by the readers come back as a Failure, and the first one ends the reading, so a
// document with two mistakes reports one at a time.
Result<EffectDocument> ParseEffectDocument(std::string_view text, std::string_view file) {
    // The last argument turns parse exceptions off: bad syntax gives a discarded value, which the
    // next line tests.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Result<EffectDocument>::Failure(fmt::format("{}: not a JSON object", file));
    EffectDocument d;
    try {
        // Checked apart because Named would take a missing kind as Instant.
        if (!doc.contains("kind")) throw DocError{"/kind", "missing"};
        d.Kind = Named<EffectKind>(doc, "kind", EffectKind::Instant, &EffectKindFromName, "");
        d.PlayDuration = Number(doc, "playDuration", 0, "");
        d.SpawnOrigin = Named<EffectSpawnOrigin>(doc, "spawnOrigin", EffectSpawnOrigin::Target, &EffectSpawnOriginFromName, "");
        d.SpawnPosition = Anchor(doc, "spawnPosition", "");
        d.InitialDelay = Number(doc, "initialDelay", 0, "");
        d.HitInterval = Number(doc, "hitInterval", 0, "");
        d.AttachPosition = Anchor(doc, "attachPosition", "");
        // The section is read and checked whatever the kind, so a mistake in it fails an Instant
        // document too; the Projectile kind alone requires it.
        if (const json* p = Member(doc, "projectile", "")) {
            const std::string at = "/projectile";
            d.Path = Named<ProjectileKind>(*p, "path", ProjectileKind::Straight, &ProjectileKindFromName, at);
            d.StartPosition = Anchor(*p, "start", at);
            d.ArrivePosition = Anchor(*p, "arrive", at);
            // The fallback is the value the fresh EffectDocument starts with, so the struct's own
            // defaults hold for keys left out.
            d.Duration = Number(*p, "duration", d.Duration, at);
            d.FlightEase = Named<platform::anim::Ease>(*p, "ease", platform::anim::Ease::Linear, &platform::anim::EaseFromName, at);
            d.Interval = Number(*p, "interval", d.Interval, at);
            d.ArcHeight = Number(*p, "arcHeight", d.ArcHeight, at);
            d.HeadSize = Pair(*p, "size", d.HeadSize, at);
            d.HeadColor = ColorOf(*p, "color", d.HeadColor, at);
            d.HitEffect = Name(*p, "impact", "", at);
        } else if (d.Kind == EffectKind::Projectile) {
            throw DocError{"/projectile", "missing"};
        }
        if (const json* f = Member(doc, "flash", "")) {
            d.HasFlash = true;
            d.FlashColor = ColorOf(*f, "color", d.FlashColor, "/flash");
            d.FlashSize = Pair(*f, "size", d.FlashSize, "/flash");
            d.FlashSeconds = Number(*f, "seconds", d.FlashSeconds, "/flash");
        }
        if (const json* p = Member(doc, "particles", "")) {
            // The particle and timeline parsers take text, so the section is written out again for
            // them. Their failures are returned directly and don't pass through DocError.
            Result<platform::anim::ParticleSettings> settings = platform::anim::ParseParticleSettings(p->dump(), "/particles");
            if (!settings.Ok()) return Result<EffectDocument>::Failure(fmt::format("{}: {}", file, settings.Error));
            d.HasParticles = true;
            d.Particles = std::move(settings.Value);
            // The seed sits at the document's root, beside the particles section, and is read only
            // when that section exists.
            d.Seed = static_cast<uint32_t>(Number(doc, "seed", 1, ""));
        }
        d.Impulse = Number(doc, "impulse", 0, "");
        if (const json* t = Member(doc, "timeline", "")) {
            Result<std::shared_ptr<platform::anim::TimelineAsset>> timeline = platform::anim::ParseTimeline(t->dump(), fmt::format("{}#/timeline", file));
            // Returned without a file prefix because the parser was already given the file's name.
            if (!timeline.Ok()) return Result<EffectDocument>::Failure(timeline.Error);
            d.Timeline = std::move(timeline.Value);
            // Position and drain interval are root keys too, read only along with a timeline.
            d.Position = Pair(doc, "position", {}, "");
            d.DrainInterval = Number(doc, "drainInterval", d.DrainInterval, "");
        } else if (d.Kind == EffectKind::Timeline) {
            throw DocError{"/timeline", "missing"};
        }
    } catch (const DocError& e) {
        return Result<EffectDocument>::Failure(fmt::format("{}: {}: {}", file, e.path, e.what));
    }
    return Result<EffectDocument>::Success(std::move(d));
}

// ---- EffectVisuals

void EffectVisuals::Set(platform::ui::Image* flash, Color color, float seconds, platform::anim::ParticleEmitter* particles) {
    flash_ = flash;
    color_ = color;
    seconds_ = seconds;
    particles_ = particles;
}

// Showing again restarts the countdown from the full time, so a reused object flashes as it did at
// first.
void EffectVisuals::Show() {
    remaining_ = seconds_;
    if (flash_) flash_->SetColor(color_);
    if (particles_) particles_->Play();
}

float EffectVisuals::FlashAlpha() const { return flash_ ? flash_->GetColor().a : 0.0f; }

// The sweep asks this before pooling an effect, so that a fading flash or living particles are not
// cut off when the hits are over.
bool EffectVisuals::Done() const { return remaining_ <= 0 && (!particles_ || !particles_->IsAlive()); }

void EffectVisuals::Update() { Advance(GetWorld().Time().DeltaTime); }

// Called by Update with the frame's time, or by the library's own Advance when the stage is
// stepped by hand.
void EffectVisuals::Advance(float dt) {
    if (remaining_ <= 0) return;
    // The time runs down even without a flash, since Done waits on it.
    remaining_ -= dt;
    if (!flash_) return;
    Color c = color_;
    // The fade is linear: alpha 0.8 with 0.2 of 0.4 seconds left shows 0.4. The step that reaches
    // or passes zero writes alpha 0, so no tint stays behind, and the test on seconds_ keeps the
    // division from zero.
    c.a = remaining_ > 0 && seconds_ > 0 ? color_.a * remaining_ / seconds_ : 0.0f;
    flash_->SetColor(c);
}

// ---- SceneCreatureBoxes

std::optional<StageBox> SceneCreatureBoxes::BoxOf(const domain::Creature& creature) const {
    // Without a card, or a root object on it, there is no box, and an anchor resolved on that
    // creature gives the zero point.
    const CreatureCard* card = view_.CardOf(creature);
    if (!card || !card->Root) return std::nullopt;
    // The size is the fixed card size, not the one measured from the object, so a scaled card
    // keeps the same box.
    return StageBox{RectTransform::Of(*card->Root).AnchoredPosition(), {InGameSceneView::CardWidth, InGameSceneView::CardHeight}};
}

// ---- StageEffectLibrary

namespace {

// Anchors and pivot share the parent's middle, so a position is an offset from that middle and the
// size delta is the size itself.
void Centre(platform::engine::GameObject& go, Vector2 size) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta(size);
}

platform::ui::Image& Box(platform::engine::World& world, platform::engine::GameObject& parent, const char* name, Vector2 size, Color color) {
    platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
    Centre(go, size);
    platform::ui::Image& image = go.AddComponent<platform::ui::Image>();
    image.SetColor(color);
    // Effects are drawn over the stage and must not take the pointer from what lies under them.
    image.SetRaycastTarget(false);
    return image;
}

}  // namespace

StageEffectLibrary& StageEffectLibrary::CreateLayer(platform::engine::World& world, platform::engine::GameObject& parent) {
    platform::engine::GameObject& go = world.CreateGameObject("StageEffects", &parent);
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});
    platform::ui::Canvas& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetSortingOrder(LayerSortingOrder);
    platform::ui::CanvasScaler& scaler = go.AddComponent<platform::ui::CanvasScaler>();
    // These are the reference pixels in which effect points and sizes are given.
    scaler.SetReferenceResolution({1080, 2160});
    scaler.SetMatchWidthOrHeight(1);
    return go.AddComponent<StageEffectLibrary>();
}

// Objects is set to this library whatever the caller passed, so impact effects come from the same
// pools. Built effects point at services_, so a later call reaches them as well, pooled or live.
void StageEffectLibrary::SetServices(const EffectServices& services) {
    services_ = services;
    services_.Objects = this;
}

// A key added here is found by KindOf, which then doesn't ask the loader. Replacing a document
// leaves instances already built with their old values.
void StageEffectLibrary::AddDocument(std::string key, EffectDocument document) { kinds_[std::move(key)].Document = std::move(document); }

// The end of the lifetime returns all live effects, attached ones included, which the sweep leaves
// alone.
void StageEffectLibrary::BindLifetime(CancellationToken lifetime) {
    lifetime_ = lifetime.Register([this] { ReleaseAll(); });
}

size_t StageEffectLibrary::PooledCount() const {
    size_t n = 0;
    for (const auto& [key, kind] : kinds_) n += kind.Free.size();
    return n;
}

StageEffectLibrary::Kind& StageEffectLibrary::KindOf(const std::string& key) {
    auto it = kinds_.find(key);
    if (it != kinds_.end()) return it->second;
    // The entry is made before loading, so a missing or broken document is remembered as a kind
    // without one: it is warned about once, and later requests for the key don't try the loader
    // again.
    Kind& kind = kinds_[key];
    const std::string address = std::string(Folder) + key;
    std::optional<std::string> text = loader_ ? loader_(address) : std::nullopt;
    if (!text) {
        log::Warning(fmt::format("[StageEffectLibrary] No effect document \"{}\": its hits land without an effect", address));
        return kind;
    }
    Result<EffectDocument> doc = ParseEffectDocument(*text, address + ".json");
    if (!doc.Ok()) {
        log::Warning(fmt::format("[StageEffectLibrary] {}", doc.Error));
        return kind;
    }
    kind.Document = std::move(doc.Value);
    return kind;
}

// Makes one instance for the pool. Flash and particles come before the kind's component because a
// timeline binds its tracks to children that must already exist.
StageEffectLibrary::Instance StageEffectLibrary::Build(const std::string& key, const EffectDocument& d) {
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& go = world.CreateGameObject("Effect " + key, &GetGameObject());
    // Switched off before components are added, so that enabling happens in
    // InstantiateEffectAsync, when all settings are in place. An impulse added to an active object
    // could fire before its force is set.
    go.SetActive(false);
    Centre(go, {0, 0});
    Instance made;
    made.Object = &go;
    made.Visuals = &go.AddComponent<EffectVisuals>();
    made.Key = key;
    // An attached effect outlives its hits, so it stays until DestroyEffect or ReleaseAll takes it
    // back.
    made.AutoRelease = d.Kind != EffectKind::Attach;
    platform::ui::Image* flash = nullptr;
    if (d.HasFlash) {
        // Starts transparent so that nothing shows until Show sets the full colour.
        Color hidden = d.FlashColor;
        hidden.a = 0;
        // A timeline shows its flash through its activation track, at full colour.
        flash = &Box(world, go, "Flash", d.FlashSize, d.Kind == EffectKind::Timeline ? d.FlashColor : hidden);
        if (d.Kind == EffectKind::Timeline) flash->GetGameObject().SetActive(false);
    }
    platform::anim::ParticleEmitter* particles = nullptr;
    if (d.HasParticles) {
        platform::engine::GameObject& p = world.CreateGameObject("Particles", &go);
        Centre(p, {0, 0});
        particles = &p.AddComponent<platform::anim::ParticleEmitter>(d.Particles, d.Seed);
        made.Particles = particles;
        made.ParticleGraphic = &p.AddComponent<platform::anim::UiParticleGraphic>();
    }
    // A timeline's flash and particles belong to its director, so the visuals get neither;
    // otherwise both would drive the same objects.
    made.Visuals->Set(d.Kind == EffectKind::Timeline ? nullptr : flash, d.FlashColor, d.FlashSeconds, d.Kind == EffectKind::Timeline ? nullptr : particles);
    switch (d.Kind) {
        case EffectKind::Instant: {
            auto& e = go.AddComponent<InstantEffect>();
            e.SpawnOrigin = d.SpawnOrigin;
            e.SpawnPosition = d.SpawnPosition;
            e.InitialDelay = d.InitialDelay;
            e.HitInterval = d.HitInterval;
            made.Effect = &e;
            break;
        }
        case EffectKind::Projectile: {
            auto& e = go.AddComponent<ProjectileEffect>();
            e.Kind = d.Path;
            e.StartPosition = d.StartPosition;
            e.ArrivePosition = d.ArrivePosition;
            e.Duration = d.Duration;
            e.FlightEase = d.FlightEase;
            e.Interval = d.Interval;
            e.ArcHeight = d.ArcHeight;
            e.HitEffect = d.HitEffect;
            made.Projectile = &e;
            platform::ui::Image& head = Box(world, go, "Projectile", d.HeadSize, d.HeadColor);
            // Hidden until a flight takes it.
            head.GetGameObject().SetActive(false);
            if (d.Path == ProjectileKind::Laser) {
                Color beam = d.HeadColor;
                beam.a *= 0.8f;
                const Vector2 dot{d.HeadSize.x * 0.45f, d.HeadSize.y * 0.45f};
                // The dots are children of the head, so a copy of the head brings its own beam. A
                // 40 x 40 head gives dots of 18 x 18, with 0.8 of its alpha.
                for (int i = 0; i < ProjectileEffect::BeamDots; ++i) Box(world, head.GetGameObject(), "Beam", dot, beam);
            }
            made.Effect = &e;
            break;
        }
        case EffectKind::Attach: {
            auto& e = go.AddComponent<TargetAttachEffect>();
            e.AttachPosition = d.AttachPosition;
            made.Effect = &e;
            break;
        }
        case EffectKind::Timeline: {
            auto& director = go.AddComponent<platform::anim::PlayableDirector>();
            made.Director = &director;
            director.SetAsset(d.Timeline);
            // A track is bound to the direct child that bears its binding name, here "Flash" or
            // "Particles". A name that matches no child is left unbound.
            for (const platform::anim::TimelineTrack& track : d.Timeline->tracks)
                for (int c = 0; c < go.ChildCount(); ++c)
                    if (go.Child(c)->Name() == track.binding) director.SetBinding(track.binding, go.Child(c));
            auto& e = go.AddComponent<TimelineEffect>();
            e.Position = d.Position;
            e.DrainInterval = d.DrainInterval;
            e.SetDirector(&director);
            made.Effect = &e;
            break;
        }
    }
    made.Effect->SetPlayDuration(d.PlayDuration);
    // The address of the member is passed, not a copy, so effects see services that change after
    // they were built.
    made.Effect->SetServices(&services_);
    made.Effect->SetVisuals(made.Visuals);
    if (d.Impulse != 0) {
        auto& impulse = go.AddComponent<ImpulseOnEnable>();
        impulse.Force = d.Impulse;
        impulse.SetServices(&services_);
    }
    return made;
}

// Finishes before it returns. A cancelled token gives a failed task, while a key without a
// document gives an empty instance, which is no error. The caller must start the play before the
// next sweep: except for attached effects, an instance that neither plays nor shows anything is
// pooled again.
Task<domain::EffectInstance> StageEffectLibrary::InstantiateEffectAsync(std::string key, CancellationToken ct) {
    if (ct.IsCancellationRequested())
        return Task<domain::EffectInstance>::FromException(std::make_exception_ptr(platform::async::OperationCanceledException()));
    Kind& kind = KindOf(key);
    if (!kind.Document) return Task<domain::EffectInstance>::FromResult(domain::EffectInstance{});
    Instance instance;
    if (!kind.Free.empty()) {
        instance = std::move(kind.Free.back());
        kind.Free.pop_back();
    } else {
        instance = Build(key, *kind.Document);
    }
    // Enabling fires the object's impulse, if it has one, on reuse as well as on first use.
    instance.Object->SetActive(true);
    live_.push_back(std::move(instance));
    // Read from live_.back() because the local instance has been moved from.
    return Task<domain::EffectInstance>::FromResult(domain::EffectInstance{live_.back().Object, live_.back().Effect});
}

// Takes an instance off the live list and back to its pool. Later entries move down by one, so
// callers that loop must go from the end or stop after the call.
void StageEffectLibrary::Release(size_t index) {
    Instance instance = std::move(live_[index]);
    live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(index));
    if (instance.Object->ActiveSelf()) instance.Object->SetActive(false);
    // Particles and director are stopped so that the next use doesn't go on from the middle of
    // this one.
    if (instance.Particles) instance.Particles->Stop(false, true);
    if (instance.Director) instance.Director->Stop();
    // The instance was built from this kind, so the lookup finds it and loads nothing.
    KindOf(instance.Key).Free.push_back(std::move(instance));
}

// The object is pooled, not destroyed. One that is no longer live is ignored, so a call after the
// sweep took it back does nothing.
void StageEffectLibrary::DestroyEffect(platform::engine::GameObject& object) {
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i].Object == &object) {
            Release(i);
            return;
        }
}

void StageEffectLibrary::ReleaseAll() {
    while (!live_.empty()) Release(live_.size() - 1);
}

void StageEffectLibrary::LateUpdate() { Sweep(); }

// Steps the live effects by hand with the given times instead of the frame's.
void StageEffectLibrary::Advance(float dt, float unscaled) {
    for (const Instance& i : live_) {
        if (i.Visuals) i.Visuals->Advance(dt);
        // Both times are passed because a laser holds its beam in real time while other flights
        // use the scaled time.
        if (i.Projectile) i.Projectile->Advance(dt, unscaled);
        if (i.Director) i.Director->Advance(dt);
        if (i.Particles) {
            i.Particles->Simulate(dt);
            // The simulation moves the particles, but the graphic must be told to rebuild what it
            // draws.
            if (i.ParticleGraphic) i.ParticleGraphic->SetVerticesDirty();
        }
    }
    // Comes last, so an effect that ends in this step is pooled in the same step and the loop
    // above is not disturbed by it.
    Sweep();
}

void StageEffectLibrary::Sweep() {
    // Runs from the end because Release closes the gap: if index 1 of three goes, the old index 2,
    // already checked, moves into its place and index 0 comes next. Counting down inside the test
    // also handles an empty list with an unsigned index.
    for (size_t i = live_.size(); i-- > 0;) {
        const Instance& instance = live_[i];
        // Hits may still be due after the visuals end, and visuals may outlast the hits, so both
        // must be over.
        if (!instance.AutoRelease || instance.Effect->Playing()) continue;
        if (instance.Visuals && !instance.Visuals->Done()) continue;
        Release(i);
    }
}

// ---- BattleStageView

void BattleStageView::Awake() {
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& root = GetGameObject();
    platform::engine::GameObject* ui = FindPath(root, "UIRoot");
    effects_ = &StageEffectLibrary::CreateLayer(world, ui ? *ui : root);
    platform::engine::GameObject& rig = world.CreateGameObject("StageCamera", &root);
    camera_ = &rig.AddComponent<BattleCameraView>();
    // Carries over a time service given before Awake; it is null if none was.
    camera_->SetTime(time_);
    if (platform::engine::GameObject* creatures = FindPath(root, "UIRoot/Creatures")) camera_->AddStageLayer(*creatures);
    camera_->AddStageLayer(effects_->GetGameObject());
    EffectServices services;
    services.Boxes = &boxes_;
    services.Time = time_;
    // The camera has to exist by now, since effects keep this pointer to shake it.
    services.Brain = &camera_->Brain();
    effects_->SetServices(services);
}

// Looked up later than the creatures' layer, so bars made between Awake and Start are found as
// well. Without them nothing is added.
void BattleStageView::Start() {
    if (platform::engine::GameObject* bars = FindPath(GetGameObject(), "UIRoot/HUD/BuffBars")) camera_->AddStageLayer(*bars);
}

// Needs the layer that Awake makes, so it must not be called earlier.
void BattleStageView::SetLoader(StageEffectLibrary::Loader loader) { effects_->SetLoader(std::move(loader)); }

// Before Awake the service is just stored, and Awake hands it on. Afterwards the camera gets it
// directly, and the effects through a copy of their services in which the time alone changes.
void BattleStageView::SetTime(managers::ITimeService* time) {
    time_ = time;
    if (camera_) camera_->SetTime(time);
    if (effects_) {
        EffectServices services = effects_->Services();
        services.Time = time;
        effects_->SetServices(services);
    }
}

void BattleStageView::FollowCardPlays(battle::UICardHands& table) {
    // The handler keeps the camera pointer as it is now, so this must run after Awake: a null
    // taken here would stay null.
    BattleCameraView* camera = camera_;
    cardPlays_ = table.ExecuteHandler().OnHandsExecute().Subscribe(
        [camera](domain::Card* card, std::span<domain::Creature* const>) { camera->OnCardUsed(card); });
}

void BattleStageView::Update() { FollowPartyFrame(); }

void BattleStageView::FollowPartyFrame() {
    const run::PartyFrameAsk ask = view_.Field().PartyFrame();
    // The serial marks a new request, so the same one is applied once, however often this runs. If
    // two requests arrive between calls, just the latest is seen.
    if (ask.Serial == partyFrameSerial_) return;
    partyFrameSerial_ = ask.Serial;
    camera_->SetSmallPartyFrame(ask.Small, ask.Animated);
}

// The party frame goes first so that a new request already moves the camera in this step. Effects
// go before the brain, so an impulse fired during their step is there when the brain steps.
void BattleStageView::Advance(float dt, float unscaled) {
    FollowPartyFrame();
    effects_->Advance(dt, unscaled);
    camera_->Brain().Step(dt);
    camera_->Advance(dt);
}

}  // namespace cb::ingame
