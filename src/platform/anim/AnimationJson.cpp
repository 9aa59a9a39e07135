/*
 * Turns JSON text into clips, animator controllers and timelines, checking the document while it
 * is read. The public functions go through Parse, which runs one of the Read functions and turns
 * what it throws into a Failure naming the file. Readers pass a JSON path down as a string and
 * extend it at each level, so a problem deep inside is reported at its exact place. ReadClip
 * serves all three formats, as a clip can stand alone, sit in a controller or belong to a timeline
 * item. Cross references are checked as well, so a controller that comes out has no dangling clip,
 * parameter or state names.
 */
#include "platform/anim/AnimationJson.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/anim/JsonRead.h"
#include "platform/anim/Timeline.h"

namespace cb::platform::anim {

namespace {

using namespace JsonRead;

// The match is exact and case-sensitive. Fail does not return, which is why nothing follows it
// here.
ClipProperty PropertyOf(const std::string& name, const std::string& path) {
    static const std::pair<const char*, ClipProperty> names[] = {
        {"position", ClipProperty::Position}, {"scale", ClipProperty::Scale},   {"rotation", ClipProperty::Rotation},
        {"color", ClipProperty::Color},       {"alpha", ClipProperty::Alpha},   {"sprite", ClipProperty::Sprite},
        {"active", ClipProperty::Active},     {"float", ClipProperty::Float}};
    for (const auto& [n, p] : names)
        if (name == n) return p;
    Fail(path, fmt::format("unknown property \"{}\"", name));
}

// The path is where j sits in its document and prefixes each error: empty for a clip of its own,
// "/clips/2" in a controller, "/tracks/0/items/1/clip" in a timeline.
std::shared_ptr<AnimationClip> ReadClip(const json& j, const std::string& path) {
    auto clip = std::make_shared<AnimationClip>();
    if (!j.is_object()) Fail(path, "an object is expected");
    clip->name = Text(j, path, "name", "", true);
    clip->length = Number(j, path, "length", 0);
    if (clip->length < 0) Fail(path + "/length", "a length is not negative");
    clip->loop = Flag(j, path, "loop", false);
    const json& curves = Array(j, path, "curves");
    for (size_t c = 0; c < curves.size(); ++c) {
        const std::string cp = fmt::format("{}/curves/{}", path, c);
        ClipCurve curve;
        curve.path = Text(curves[c], cp, "path", "", false);
        curve.property = PropertyOf(Text(curves[c], cp, "property", "", true), cp + "/property");
        // Only a Float curve needs a name, and there it is required; for other properties a "name"
        // member is ignored.
        if (curve.property == ClipProperty::Float) curve.name = Text(curves[c], cp, "name", "", true);
        const int n = ChannelCount(curve.property);
        const json& keys = Member(curves[c], cp, "keys");
        if (!keys.is_array() || keys.empty()) Fail(cp + "/keys", "an array of keys is expected");
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string kp = fmt::format("{}/keys/{}", cp, k);
            const json& key = keys[k];
            // A key is one flat array, the time followed by the channel values. A position key
            // such as [0.5, 10, 20, 0] has 3 + 1 elements; a sprite key has 2, its address
            // counting as the single channel.
            if (!key.is_array() || key.size() != static_cast<size_t>(n) + 1 || !key[0].is_number())
                Fail(kp, fmt::format("[time, {} value{}] is expected", n, n == 1 ? "" : "s"));
            Keyframe frame;
            frame.time = key[0].get<float>();
            // A sprite's address goes into text and its value stays zero, so users of Sprite
            // curves must take the key itself, from KeyAt, rather than the numbers from Sample.
            if (curve.property == ClipProperty::Sprite) {
                if (!key[1].is_string()) Fail(kp + "/1", "a sprite address is expected");
                frame.text = key[1].get<std::string>();
            } else if (curve.property == ClipProperty::Active && key[1].is_boolean()) {
                // Active accepts true and false as well as a number; a number takes the general
                // branch below.
                frame.value[0] = key[1].get<bool>() ? 1.0f : 0.0f;
            } else {
                for (int i = 0; i < n; ++i) {
                    // The index in the error is i + 1 because element 0 of the key is its time.
                    if (!key[static_cast<size_t>(i) + 1].is_number()) Fail(fmt::format("{}/{}", kp, i + 1), "a number is expected");
                    frame.value[i] = key[static_cast<size_t>(i) + 1].get<float>();
                }
            }
            // KeyAt and Sample search on this order, so an out-of-order key is refused rather than
            // sorted. Equal times pass and make a step: with two keys at 1 s, a sample at 1 s
            // starts from the later one.
            if (!curve.keys.empty() && frame.time < curve.keys.back().time) Fail(kp + "/0", "keys are in time order");
            curve.keys.push_back(std::move(frame));
        }
        clip->curves.push_back(std::move(curve));
    }
    const json& events = Array(j, path, "events");
    for (size_t e = 0; e < events.size(); ++e) {
        const std::string ep = fmt::format("{}/events/{}", path, e);
        ClipEvent event;
        const json& time = Member(events[e], ep, "time");
        if (!time.is_number()) Fail(ep + "/time", "a number is expected");
        event.time = time.get<float>();
        // This needs the length read above. Both ends are allowed, so an event may sit at 0 or
        // exactly at the clip's end.
        if (event.time < 0 || event.time > clip->length) Fail(ep + "/time", "an event lies within the clip");
        // The document's "name" becomes the argument handed to the receiver, not the function; the
        // receiver's name is the optional "function".
        event.argument = Text(events[e], ep, "name", "", true);
        event.function = Text(events[e], ep, "function", "", false);
        // AddEvent sorts as it inserts, so events, unlike keys, may stand in the document in any
        // order.
        clip->AddEvent(std::move(event));
    }
    return clip;
}

ConditionMode ModeOf(const std::string& name, const std::string& path) {
    static const std::pair<const char*, ConditionMode> names[] = {
        {"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
        {"Less", ConditionMode::Less},     {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
    for (const auto& [n, m] : names)
        if (name == n) return m;
    Fail(path, fmt::format("unknown condition mode \"{}\"", name));
}

// Reads a list of transitions, either a state's own or a layer's anyState. The controller must
// already hold all its parameters, since each condition is looked up in it. Target states are not
// checked here, because a state's transitions are read before the states after it; ReadController
// checks them once the layer is complete.
std::vector<StateTransition> ReadTransitions(const json& list, const std::string& path, const AnimatorController& c) {
    std::vector<StateTransition> out;
    for (size_t t = 0; t < list.size(); ++t) {
        const std::string tp = fmt::format("{}/{}", path, t);
        StateTransition tr;
        tr.to = Text(list[t], tp, "to", "", true);
        // The mere presence of "exitTime" turns the exit time on. Without it the default of 1 is
        // stored but Animator does not look at it.
        tr.hasExitTime = list[t].contains("exitTime");
        tr.exitTime = Number(list[t], tp, "exitTime", 1);
        const json& conditions = Array(list[t], tp, "conditions");
        for (size_t k = 0; k < conditions.size(); ++k) {
            const std::string kp = fmt::format("{}/conditions/{}", tp, k);
            TransitionCondition cond;
            cond.parameter = Text(conditions[k], kp, "parameter", "", true);
            if (!c.FindParameter(cond.parameter)) Fail(kp + "/parameter", fmt::format("no parameter \"{}\"", cond.parameter));
            // A condition without a mode means If, so naming the parameter is enough for a trigger
            // or a bool. The threshold plays no part in If and IfNot.
            cond.mode = ModeOf(Text(conditions[k], kp, "mode", "If", false), kp + "/mode");
            cond.threshold = Number(conditions[k], kp, "threshold", 0);
            tr.conditions.push_back(std::move(cond));
        }
        // With neither, the transition would hold on every frame and leave its state at once.
        if (!tr.hasExitTime && tr.conditions.empty()) Fail(tp, "a transition needs conditions or an exit time");
        out.push_back(std::move(tr));
    }
    return out;
}

// The order of reading matters: parameters first, because conditions name them, then clips,
// because states name them, then layers. Each name is checked against what has been read so far.
std::shared_ptr<AnimatorController> ReadController(const json& j) {
    auto c = std::make_shared<AnimatorController>();
    if (!j.is_object()) Fail("", "an object is expected");
    c->name = Text(j, "", "name", "", false);
    const json& params = Array(j, "", "parameters");
    for (size_t p = 0; p < params.size(); ++p) {
        const std::string pp = fmt::format("/parameters/{}", p);
        AnimatorParameter param;
        param.name = Text(params[p], pp, "name", "", true);
        const std::string type = Text(params[p], pp, "type", "Trigger", false);
        if (type == "Trigger") param.type = ParameterType::Trigger;
        else if (type == "Bool") param.type = ParameterType::Bool;
        else if (type == "Float") param.type = ParameterType::Float;
        else if (type == "Int") param.type = ParameterType::Int;
        else Fail(pp + "/type", fmt::format("unknown parameter type \"{}\"", type));
        // A default may be written as a boolean, true being stored as 1 and false as 0; anything
        // else goes to Number. The contains test comes first because operator[] on a const json
        // must not be given a missing key.
        param.defaultValue = params[p].contains("default") && params[p]["default"].is_boolean()
                                 ? (params[p]["default"].get<bool>() ? 1.0f : 0.0f)
                                 : Number(params[p], pp, "default", 0);
        // The lookup comes before the push, or the parameter would find itself. Lookups by name
        // return the first match, so a second one with the same name could not be reached.
        if (c->FindParameter(param.name)) Fail(pp + "/name", fmt::format("parameter \"{}\" is named twice", param.name));
        c->parameters.push_back(std::move(param));
    }
    const json& clips = Array(j, "", "clips");
    for (size_t k = 0; k < clips.size(); ++k) {
        auto clip = ReadClip(clips[k], fmt::format("/clips/{}", k));
        if (c->FindClip(clip->name)) Fail(fmt::format("/clips/{}/name", k), fmt::format("clip \"{}\" is named twice", clip->name));
        c->clips.push_back(std::move(clip));
    }
    const json& layers = Member(j, "", "layers");
    if (!layers.is_array() || layers.empty()) Fail("/layers", "at least one layer is expected");
    for (size_t l = 0; l < layers.size(); ++l) {
        const std::string lp = fmt::format("/layers/{}", l);
        AnimatorLayer layer;
        layer.name = Text(layers[l], lp, "name", fmt::format("Layer {}", l), false);
        // The first layer defaults to full weight and later ones to 0, so an added layer shows
        // nothing until the document or SetLayerWeight gives it a weight.
        layer.weight = Number(layers[l], lp, "weight", l == 0 ? 1.0f : 0.0f);
        const json& states = Member(layers[l], lp, "states");
        if (!states.is_array() || states.empty()) Fail(lp + "/states", "at least one state is expected");
        for (size_t s = 0; s < states.size(); ++s) {
            const std::string sp = fmt::format("{}/states/{}", lp, s);
            AnimatorState state;
            state.name = Text(states[s], sp, "name", "", true);
            state.clip = Text(states[s], sp, "clip", "", false);
            // An empty clip name is accepted and makes a state that plays nothing; a name that is
            // given must match a clip read above.
            if (!state.clip.empty() && !c->FindClip(state.clip)) Fail(sp + "/clip", fmt::format("no clip \"{}\"", state.clip));
            state.speed = Number(states[s], sp, "speed", 1);
            // Names need to be unique within one layer only; two layers may each have a state of
            // the same name.
            if (layer.Find(state.name)) Fail(sp + "/name", fmt::format("state \"{}\" is named twice", state.name));
            state.transitions = ReadTransitions(Array(states[s], sp, "transitions"), sp + "/transitions", *c);
            layer.states.push_back(std::move(state));
        }
        layer.anyState = ReadTransitions(Array(layers[l], lp, "anyState"), lp + "/anyState", *c);
        // Without "default" the layer starts in its first state. That state exists, as an empty
        // list was refused above.
        layer.defaultState = Text(layers[l], lp, "default", layer.states.front().name, false);
        if (!layer.Find(layer.defaultState)) Fail(lp + "/default", fmt::format("no state \"{}\"", layer.defaultState));
        // Targets are checked only now that all the layer's states are known, so a transition may
        // lead to a later state or back to its own. They must lie in the same layer.
        for (size_t s = 0; s < layer.states.size(); ++s)
            for (size_t t = 0; t < layer.states[s].transitions.size(); ++t)
                if (!layer.Find(layer.states[s].transitions[t].to))
                    Fail(fmt::format("{}/states/{}/transitions/{}/to", lp, s, t),
                         fmt::format("no state \"{}\"", layer.states[s].transitions[t].to));
        for (size_t t = 0; t < layer.anyState.size(); ++t)
            if (!layer.Find(layer.anyState[t].to))
                Fail(fmt::format("{}/anyState/{}/to", lp, t), fmt::format("no state \"{}\"", layer.anyState[t].to));
        c->layers.push_back(std::move(layer));
    }
    return c;
}

// Reads the duration first, since items and markers are checked against it, then the tracks with
// their items, then the markers. Tracks and markers may be absent, but the duration is required.
std::shared_ptr<TimelineAsset> ReadTimeline(const json& j) {
    static const std::pair<const char*, TrackKind> kinds[] = {{"Transform", TrackKind::Transform},
                                                             {"Activation", TrackKind::Activation},
                                                             {"Animator", TrackKind::Animator},
                                                             {"Particle", TrackKind::Particle},
                                                             {"Camera", TrackKind::Camera}};
    auto t = std::make_shared<TimelineAsset>();
    if (!j.is_object()) Fail("", "an object is expected");
    const json& duration = Member(j, "", "duration");
    if (!duration.is_number() || duration.get<double>() < 0) Fail("/duration", "a length of 0 or more seconds is expected");
    t->duration = duration.get<double>();
    const json& tracks = Array(j, "", "tracks");
    for (size_t k = 0; k < tracks.size(); ++k) {
        const std::string tp = fmt::format("/tracks/{}", k);
        TimelineTrack track;
        const std::string kind = Text(tracks[k], tp, "kind", "", true);
        auto found = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& e) { return kind == e.first; });
        if (found == std::end(kinds)) Fail(tp + "/kind", fmt::format("unknown track kind \"{}\"", kind));
        track.kind = found->second;
        track.binding = Text(tracks[k], tp, "binding", "", true);
        const json& items = Array(tracks[k], tp, "items");
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string ip = fmt::format("{}/items/{}", tp, i);
            TimelineItem item;
            item.start = Number(items[i], ip, "start", 0);
            item.duration = Number(items[i], ip, "duration", 0);
            if (item.start < 0 || item.duration < 0) Fail(ip, "start and duration are not negative");
            // The 1e-6 absorbs rounding in the sum of start and duration: in a timeline of 2 s an
            // end at 2.0000005 passes and one at 2.00001 fails.
            if (item.End() > t->duration + 1e-6) Fail(ip, "the item ends after the timeline");
            // Items must be listed by start time. Equal starts pass, and since only starts are
            // compared, items may overlap.
            if (!track.items.empty() && item.start < track.items.back().start) Fail(ip + "/start", "items are in start order");
            // What an item must carry depends on its track: Transform needs a whole clip and
            // Animator a state name, while Camera takes an optional priority, cut toward zero (2.7
            // becomes 2). Activation and Particle items have only their times.
            if (track.kind == TrackKind::Transform) item.clip = ReadClip(Member(items[i], ip, "clip"), ip + "/clip");
            if (track.kind == TrackKind::Animator) item.state = Text(items[i], ip, "state", "", true);
            if (track.kind == TrackKind::Camera) item.priority = static_cast<int>(Number(items[i], ip, "priority", 0));
            track.items.push_back(std::move(item));
        }
        t->tracks.push_back(std::move(track));
    }
    const json& markers = Array(j, "", "markers");
    for (size_t m = 0; m < markers.size(); ++m) {
        const std::string mp = fmt::format("/markers/{}", m);
        TimelineMarker marker;
        const json& time = Member(markers[m], mp, "time");
        // Unlike an item's end, a marker gets no tolerance: its time must lie from 0 up to and
        // including the duration.
        if (!time.is_number() || time.get<double>() < 0 || time.get<double>() > t->duration)
            Fail(mp + "/time", "a marker lies within the timeline");
        marker.time = time.get<double>();
        marker.name = Text(markers[m], mp, "name", "", true);
        marker.payload = Text(markers[m], mp, "payload", "", false);
        t->AddMarker(std::move(marker));
    }
    return t;
}

// Wraps a reader so that callers get a Result and not an exception. T is the type of the document
// and read turns the parsed json into it; whatever was built before a failure is dropped.
template <class T, class Read>
Result<T> Parse(std::string_view text, std::string_view file, Read read) {
    // The last argument turns exceptions off, so malformed text gives a discarded value, tested
    // next, instead of throwing.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return Result<T>::Failure(fmt::format("{}: not a JSON document", file));
    try {
        return Result<T>::Success(read(j));
    } catch (const JsonReadError& e) {
        // The root's path is empty and is shown as "/", so the message still has a place in it.
        return Result<T>::Failure(fmt::format("{}: {}: {}", file, e.path.empty() ? "/" : e.path, e.what));
    } catch (const json::exception& e) {
        // Catches errors the json library raises itself, such as a wrong type in an access the
        // readers did not check. These carry no path of ours, only the library's text.
        return Result<T>::Failure(fmt::format("{}: {}", file, e.what()));
    }
}

}  // namespace

Result<std::shared_ptr<AnimationClip>> ParseClip(std::string_view json, std::string_view file) {
    return Parse<std::shared_ptr<AnimationClip>>(json, file, [](const nlohmann::json& j) { return ReadClip(j, ""); });
}

Result<std::shared_ptr<AnimatorController>> ParseController(std::string_view json, std::string_view file) {
    return Parse<std::shared_ptr<AnimatorController>>(json, file, [](const nlohmann::json& j) { return ReadController(j); });
}

Result<std::shared_ptr<TimelineAsset>> ParseTimeline(std::string_view json, std::string_view file) {
    return Parse<std::shared_ptr<TimelineAsset>>(json, file, [](const nlohmann::json& j) { return ReadTimeline(j); });
}

// Only a file that cannot be opened gives NotFound; problems in its content come from
// ParseController, with the path as the file name.
Result<std::shared_ptr<AnimatorController>> LoadController(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::shared_ptr<AnimatorController>>::Failure(ErrorKind::NotFound, fmt::format("{}: cannot be read", path));
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseController(buffer.str(), path);
}

}  // namespace cb::platform::anim
