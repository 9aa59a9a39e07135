/*
 * Turns a JSON document of sound parameters into mono samples, encodes samples as Ogg Vorbis in
 * memory, and checks that a file on disk decodes to its end. ReadSoundDocument checks each item
 * and keeps the ones that add no error, as canonical JSON text; Synthesize parses that text again
 * and renders it with the oscillators, noise, filter and envelope below. The renderers unwrap wave
 * and note names without testing them, so an item has to pass the checks first. A name, range or
 * default changed on one side has to be changed on the other. No clock or global random source is
 * used, and noise is seeded from the item's id.
 */
#include "SoundSynth.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace cb::content {

namespace {

using Json = nlohmann::json;

// Limits an effect's length and also its attack, decay, release and step times.
constexpr double kMaxEffectSeconds = 10.0;
constexpr double kMaxTrackSeconds = 60.0;
// Counted per voice, not per track.
constexpr size_t kMaxTokens = 1024;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Matching is exact and case-sensitive. The checks report an empty result as an error; the
// synthesizers dereference it directly, so a new wave needs an entry here, in Oscillator and in
// the message of WaveMember.
std::optional<Wave> WaveOf(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    return std::nullopt;
}

// "A4" is 440 Hz; "C4" middle C; sharps "#", flats "b"; octaves -1 to 9.
std::optional<double> NoteHz(const std::string& name) {
    // Semitones above the C of the same octave, indexed by letter from A. Octaves change at C, so
    // A and B sit above C to G: A is 9, not -3.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitone[name[0] - 'A'];
    size_t at = 1;
    // The length test above makes this read valid. An accidental may cross the octave: "Cb4" gives
    // semitone -1 and so the pitch of B3, and "B#4" gives 12, the pitch of C5.
    if (name[at] == '#') ++semitone, ++at;
    else if (name[at] == 'b') --semitone, ++at;
    const std::string octave = name.substr(at);
    // Accepts just "-1" or one digit, so stoi below gets a number it can parse. "C#" leaves an
    // empty octave and is refused, as is "C10".
    if (octave.empty() || octave.size() > 2 || (octave != "-1" && (octave.size() != 1 || !std::isdigit(static_cast<unsigned char>(octave[0])))))
        return std::nullopt;
    // MIDI numbering, where A4 is 69 and each octave spans 12. "A4" gives 12 * 5 + 9 = 69 and so
    // 440 Hz; "C4" gives 60, about 261.6 Hz.
    const int midi = 12 * (std::stoi(octave) + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Splits on any run of whitespace, so extra spaces and line breaks in a voice's notes do not count
// as steps. Blank text gives an empty list, which CheckTrack rejects.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// A seeded source of noise: the same item always sounds the same (FNV-1a of its id seeds it).
class Noise {
public:
    explicit Noise(const std::string& seedText) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : seedText) h = (h ^ c) * 1099511628211ull;
        // Xorshift never leaves a state of zero, so the lowest bit is forced on.
        state_ = h | 1;
    }
    // Advances the state by one xorshift step and scales its top 53 bits, as many as a double
    // holds exactly, to the range from -1 up to but not including 1. Each call moves the sequence
    // on, so adding or dropping a call changes every later noise sample of that sound.
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    uint64_t state_;
};

// Takes the phase in cycles, not radians, and uses just its fractional part. The triangle starts
// at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1. Noise ignores the phase and draws a
// fresh value on each call.
double Oscillator(Wave wave, double phase, Noise& noise) {
    const double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(2.0 * std::numbers::pi * f);
        case Wave::Square: return f < 0.5 ? 1.0 : -1.0;
        case Wave::Triangle: return 4.0 * std::abs(f - 0.5) - 1.0;
        case Wave::Saw: return 2.0 * f - 1.0;
        case Wave::Noise: return noise.Next();
    }
    return 0.0;
}

// A one-pole low-pass filter that moves its output a fixed share of the way to each input. It
// remembers the last output, so one instance has to be fed one voice's samples in order.
class OnePole {
public:
    // A cutoff of 0 gives a share of 1, which passes the input through unchanged. That is how the
    // callers express a missing "lowpass".
    OnePole(double cutoffHz, int rate) : a_(cutoffHz > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / rate) : 1.0) {}
    double operator()(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0.0;
};

// Checks one member against its allowed range; reports what is wrong at its path.
struct Checker {
    // Both members refer to the caller's objects, so a Checker must not outlive them. Because the
    // error list is shared, callers compare its size before and after a check to learn whether an
    // item passed.
    const std::string& file;
    std::vector<std::string>& errors;

    void Fail(const std::string& path, const std::string& what) { errors.push_back(fmt::format("{}: {}: {}", file, path, what)); }
    // Both bounds are allowed values. A missing member is an error only when required, since the
    // synthesizers supply defaults for the others.
    void Number(const Json& item, const std::string& path, const char* key, double low, double high, bool required = false) {
        const auto it = item.find(key);
        if (it == item.end()) {
            if (required) Fail(path, fmt::format("\"{}\" is missing", key));
            return;
        }
        if (!it->is_number()) return Fail(path + "/" + key, "not a number");
        const double v = it->get<double>();
        if (!(v >= low && v <= high)) Fail(path + "/" + key, fmt::format("{} is outside {} to {}", v, low, high));
    }
    void WaveMember(const Json& item, const std::string& path) {
        const auto it = item.find("wave");
        if (it == item.end()) return Fail(path, "\"wave\" is missing");
        if (!it->is_string() || !WaveOf(it->get<std::string>()))
            Fail(path + "/wave", "not one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\"");
    }
    // Reports members outside the known list, so a misspelt "atack" becomes an error instead of
    // silently leaving the default in force.
    void Members(const Json& item, const std::string& path, std::initializer_list<const char*> known) {
        for (const auto& [k, v] : item.items())
            if (std::none_of(known.begin(), known.end(), [&](const char* m) { return k == m; })) Fail(path + "/" + k, "unknown member");
    }
};

// The id becomes a file name, so path separators, dots and spaces are refused. The cast matters
// because isalnum is undefined for negative char values.
bool SafeId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

void CheckEffect(const Json& e, const std::string& path, Checker& c) {
    if (!e.is_object()) return c.Fail(path, "not an object");
    c.Members(e, path, {"wave", "seconds", "pitch", "notes", "step", "noise", "attack", "decay", "sustain", "release", "lowpass", "gain"});
    c.WaveMember(e, path);
    // The lower bound also keeps the synthesizer's division by the length away from zero.
    c.Number(e, path, "seconds", 0.01, kMaxEffectSeconds, true);
    for (const char* k : {"attack", "decay", "release", "step"}) c.Number(e, path, k, 0.0, kMaxEffectSeconds);
    for (const char* k : {"noise", "sustain", "gain"}) c.Number(e, path, k, 0.0, 1.0);
    c.Number(e, path, "lowpass", 20.0, 20000.0);
    // Takes one frequency or a pair. The range test is reached only for those two shapes, so its
    // indexing is valid, and its lower bound of 20 Hz keeps the sweep's ratio to / from finite and
    // positive.
    if (const auto p = e.find("pitch"); p != e.end()) {
        const bool pair = p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number();
        if (!p->is_number() && !pair) c.Fail(path + "/pitch", "neither a frequency nor [from, to]");
        else if (p->is_number() ? p->get<double>() < 20 || p->get<double>() > 20000
                                : (*p)[0].get<double>() < 20 || (*p)[1].get<double>() < 20 || (*p)[0].get<double>() > 20000 || (*p)[1].get<double>() > 20000)
            c.Fail(path + "/pitch", "outside 20 to 20000 Hz");
    }
    if (const auto n = e.find("notes"); n != e.end()) {
        if (e.contains("pitch")) c.Fail(path + "/notes", "both \"pitch\" and \"notes\" are given");
        if (!n->is_array() || n->empty()) return c.Fail(path + "/notes", "not a list of notes");
        for (size_t i = 0; i < n->size(); ++i)
            if (!(*n)[i].is_string() || !NoteHz((*n)[i].get<std::string>())) c.Fail(fmt::format("{}/notes/{}", path, i), "not a note (such as \"C4\", \"F#3\", \"Bb2\")");
        // Without "step" the synthesizer would use the whole length as the step, and just the
        // first note would sound.
        if (!e.contains("step")) c.Fail(path, "\"notes\" without \"step\"");
    }
}

void CheckTrack(const Json& t, const std::string& path, Checker& c) {
    if (!t.is_object()) return c.Fail(path, "not an object");
    // Remembered so that the loop length is worked out at the end only if this track has added no
    // error of its own.
    const size_t before = c.errors.size();
    c.Members(t, path, {"tempo", "stepsPerBeat", "voices"});
    c.Number(t, path, "tempo", 30, 300, true);
    c.Number(t, path, "stepsPerBeat", 1, 8);
    const auto voices = t.find("voices");
    if (voices == t.end() || !voices->is_array() || voices->empty()) return c.Fail(path, "\"voices\" is not a list of voices");
    size_t longest = 0;
    for (size_t i = 0; i < voices->size(); ++i) {
        const Json& v = (*voices)[i];
        const std::string at = fmt::format("{}/voices/{}", path, i);
        if (!v.is_object()) {
            c.Fail(at, "not an object");
            continue;
        }
        c.Members(v, at, {"wave", "notes", "attack", "decay", "release", "lowpass", "gain"});
        c.WaveMember(v, at);
        for (const char* k : {"attack", "decay", "release"}) c.Number(v, at, k, 0.0, kMaxTrackSeconds);
        c.Number(v, at, "gain", 0.0, 1.0);
        c.Number(v, at, "lowpass", 20.0, 20000.0);
        const auto notes = v.find("notes");
        if (notes == v.end() || !notes->is_string()) {
            c.Fail(at, "\"notes\" is not a text of notes");
            continue;
        }
        const auto tokens = Tokens(notes->get<std::string>());
        // At least one step is needed because the synthesizer takes step numbers modulo the token
        // count.
        if (tokens.empty() || tokens.size() > kMaxTokens) c.Fail(at + "/notes", fmt::format("needs 1 to {} steps", kMaxTokens));
        for (size_t k = 0; k < tokens.size(); ++k)
            if (tokens[k] != "-" && tokens[k] != "." && tokens[k] != "x" && !NoteHz(tokens[k]))
                c.Fail(at + "/notes", fmt::format("step {}: \"{}\" is no note, \"-\", \".\" or \"x\"", k + 1, tokens[k]));
        longest = std::max(longest, tokens.size());
    }
    // Reading the tempo is valid only once the checks above have passed. The longest voice sets
    // the loop length: at tempo 120 with 2 steps per beat a step lasts 0.25 s, so 240 steps make
    // exactly 60 s and pass, while 241 make 60.25 s and fail.
    if (c.errors.size() == before) {
        const double step = 60.0 / t["tempo"].get<double>() / t.value("stepsPerBeat", 2.0);
        if (longest * step > kMaxTrackSeconds) c.Fail(path, fmt::format("the loop lasts {:.1f} s, more than {} s", longest * step, kMaxTrackSeconds));
    }
}

// Gives the gain at time t: a linear attack, then an exponential approach to sustain, then a
// linear release multiplied on top. Decay is a time constant, not a duration: with attack 0.1,
// decay 0.2 and sustain 0.5, the level at t = 0.3 is 0.5 + 0.5 / e, about 0.68. With decay 0 the
// level is sustain as soon as the attack ends.
double Envelope(double t, double length, double attack, double decay, double sustain, double release) {
    double env = 1.0;
    if (attack > 0 && t < attack) env = t / attack;
    else if (decay > 0) env = sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    else env = sustain;
    if (release > 0 && t > length - release) env *= std::max(0.0, (length - t) / release);
    return env;
}

std::vector<float> SynthesizeEffect(const Json& e, const std::string& id, int rate) {
    const double seconds = e["seconds"].get<double>();
    const Wave wave = *WaveOf(e["wave"].get<std::string>());
    // The default sustain depends on decay: an effect with a decay dies away to silence, and one
    // without holds full level until its release.
    const double attack = e.value("attack", 0.005), decay = e.value("decay", 0.0), sustain = e.value("sustain", decay > 0 ? 0.0 : 1.0);
    // Capping the release at the length lets the fade start from full gain at t = 0; a longer one
    // would already be partly faded there.
    const double release = std::min(e.value("release", 0.03), seconds), noiseMix = e.value("noise", 0.0), gain = e.value("gain", 0.5);
    double from = 440.0, to = 440.0;
    if (const auto p = e.find("pitch"); p != e.end()) {
        from = p->is_number() ? p->get<double>() : (*p)[0].get<double>();
        to = p->is_number() ? from : (*p)[1].get<double>();
    }
    std::vector<double> notes;
    if (const auto n = e.find("notes"); n != e.end())
        for (const Json& name : *n) notes.push_back(*NoteHz(name.get<std::string>()));
    // The default matters just for effects without notes, since the checks require "step" with
    // "notes".
    const double step = e.value("step", seconds);
    Noise noise(id);
    OnePole filter(e.value("lowpass", 0.0), rate);
    const size_t count = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> out(count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The sweep is exponential, so equal times cover equal musical intervals: from 440 to 880
        // Hz the halfway point is about 622 Hz, not 660.
        double hz = from * std::pow(to / from, t / seconds);
        // Notes replace the sweep, and the last one holds until the end: with three notes and a
        // step of 0.1, t = 0.35 computes index 3 and is limited to 2.
        if (!notes.empty()) hz = notes[std::min(notes.size() - 1, static_cast<size_t>(t / step))];
        // Adding up the phase, rather than computing it as hz * t, keeps the wave continuous when
        // the frequency changes.
        phase += hz / rate;
        double s = Oscillator(wave, phase, noise);
        if (noiseMix > 0) s = (1.0 - noiseMix) * s + noiseMix * noise.Next();
        // The envelope follows the filter, so the filter's lag cannot carry sound past the
        // release. No clamp is needed: the mix and the filter stay within -1 to 1, and the
        // envelope and gain do not exceed 1.
        out[i] = static_cast<float>(filter(s) * Envelope(t, seconds, attack, decay, sustain, release) * gain);
    }
    return out;
}

std::vector<float> SynthesizeTrack(const Json& t, const std::string& id, int rate) {
    const double step = 60.0 / t["tempo"].get<double>() / t.value("stepsPerBeat", 2.0);
    std::vector<std::vector<std::string>> voices;
    size_t steps = 0;
    for (const Json& v : t["voices"]) {
        voices.push_back(Tokens(v["notes"].get<std::string>()));
        steps = std::max(steps, voices.back().size());
    }
    const size_t count = static_cast<size_t>(std::lround(steps * step * rate));
    std::vector<double> mix(count, 0.0);
    for (size_t vi = 0; vi < voices.size(); ++vi) {
        const Json& v = t["voices"][vi];
        const Wave wave = *WaveOf(v["wave"].get<std::string>());
        const double attack = v.value("attack", 0.01), decay = v.value("decay", 0.0), release = v.value("release", 0.05), gain = v.value("gain", 0.3);
        // The voice index in the seed gives two noise voices of one track different sequences.
        // Reordering the voices therefore changes their noise.
        Noise noise(id + "/" + std::to_string(vi));
        OnePole filter(v.value("lowpass", 0.0), rate);
        const std::vector<std::string>& tokens = voices[vi];
        // Each note lasts from its step through the holds after it; the voice repeats to the end.
        for (size_t s = 0; s < steps; ++s) {
            const std::string& token = tokens[s % tokens.size()];
            // A hold met here is either covered already by the note before it or has no note to
            // extend. In "C4 - E4 ." the note at step 0 takes length 2, step 1 is skipped, step 2
            // plays for one step and step 3 is silent.
            if (token == "-" || token == ".") continue;
            size_t length = 1;
            while (s + length < steps && tokens[(s + length) % tokens.size()] == "-") ++length;
            // An "x" strikes the voice without naming a pitch. The frequency has no effect on a
            // noise wave; other waves sound at 440 Hz.
            const double hz = token == "x" ? 440.0 : *NoteHz(token);
            const double seconds = length * step;
            const size_t begin = static_cast<size_t>(std::lround(s * step * rate));
            // Start and length are rounded separately, so their sum can pass the end of the mix.
            // With steps of 5512.5 samples, two steps make 11025 samples, but the second starts at
            // 5513 and would end at 11026.
            const size_t end = std::min(count, begin + static_cast<size_t>(std::lround(seconds * rate)));
            double phase = 0.0;
            for (size_t i = begin; i < end; ++i) {
                const double at = static_cast<double>(i - begin) / rate;
                phase += hz / rate;
                mix[i] += filter(Oscillator(wave, phase, noise)) * Envelope(at, seconds, attack, decay, 0.0, std::min(release, seconds)) * gain;
            }
        }
    }
    std::vector<float> out(count);
    // Voices are summed without scaling, so several loud ones can exceed full scale: four at gain
    // 0.3 can reach 1.2, which is cut to 1.
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(std::clamp(mix[i], -1.0, 1.0));
    return out;
}

}  // namespace

SoundDocument ReadSoundDocument(const std::filesystem::path& file, const std::string& shownName, std::vector<std::string>& errors) {
    SoundDocument doc;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(shownName + ": cannot be read");
        return doc;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Json root;
    try {
        root = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        errors.push_back(fmt::format("{}: not JSON ({})", shownName, e.what()));
        return doc;
    }
    Checker c{shownName, errors};
    if (!root.is_object()) {
        c.Fail("/", "not an object");
        return doc;
    }
    // The root path is empty, so a member's path starts with a single slash, as in "/sampleRate".
    c.Members(root, "", {"sampleRate", "effects", "music"});
    c.Number(root, "", "sampleRate", 8000, 48000);
    doc.sampleRate = root.value("sampleRate", 22050);
    std::set<std::string> ids;
    for (const char* group : {"effects", "music"}) {
        const auto it = root.find(group);
        if (it == root.end()) continue;
        if (!it->is_object()) {
            c.Fail(std::string("/") + group, "not an object of sounds by id");
            continue;
        }
        for (const auto& [id, item] : it->items()) {
            const std::string path = fmt::format("/{}/{}", group, id);
            if (!SafeId(id)) {
                c.Fail(path, "an id is 1 to 64 letters, digits or \"_\"");
                continue;
            }
            // The set spans both groups because an effect and a track with the same id would claim
            // the same output file.
            if (!ids.insert(id).second) {
                c.Fail(path, "the id is given twice");
                continue;
            }
            const size_t before = errors.size();
            if (std::string(group) == "effects") CheckEffect(item, path, c);
            else CheckTrack(item, path, c);
            // An item is kept only if its own check added no error, so the result may hold some
            // sounds while errors is not empty; callers have to look at errors. The dump has
            // sorted keys and no layout, so reordering or reindenting members leaves the text
            // unchanged.
            if (errors.size() == before) doc.sounds.push_back({id, std::string(group) == "music", item.dump()});
        }
    }
    return doc;
}

std::vector<float> Synthesize(const SoundItem& sound, int sampleRate) {
    const Json item = Json::parse(sound.canonical);
    return sound.music ? SynthesizeTrack(item, sound.id, sampleRate) : SynthesizeEffect(item, sound.id, sampleRate);
}

std::string EncodeOgg(const std::vector<float>& samples, int sampleRate, uint32_t serial, std::string& error) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        error = fmt::format("the encoder refuses {} Hz mono", sampleRate);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "cardbattle sound_synth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    std::string out;
    ogg_page page;
    // Moves finished pages into the output. Pageout yields a page only when enough data has
    // gathered, while flush forces out what is left. The page points into the stream's own memory,
    // so its bytes are copied before the next call.
    auto drain = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };
    {
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        drain(true);  // the audio starts on a fresh page
    }
    constexpr size_t kChunk = 4096;
    // Runs one extra pass with n = 0 to tell the encoder that the input has ended. For 5000
    // samples the passes take 4096, 904 and 0; an empty input goes straight to the last.
    for (size_t at = 0;; at += kChunk) {
        const size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at), samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0: the end of the stream
        // One write can complete no block or several, so blocks and then packets are drained until
        // none is left. The packets come from the bitrate calls, which is why vorbis_analysis gets
        // no packet to fill.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                drain(false);
            }
        }
        if (n == 0) break;
    }
    drain(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Checks the Ogg pages first and decodes the audio second. The sample count is written, if a
// pointer is given, only when decoding was reached, and then even if it failed partway.
bool DecodesAsOgg(const std::filesystem::path& file, std::string& reason, int64_t* samples) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reason = "missing";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    // Every page must pass its checksum and the stream must reach its last page: vorbisfile alone
    // plays a cut-off file to where it breaks without a word.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(data.size()));
    std::copy(data.begin(), data.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(data.size()));
    ogg_page page;
    bool end = false, damaged = false;
    int pages = 0;
    // The whole file is already in the buffer, so 0 means no complete page remains. A negative
    // result means bytes were skipped to find the next page, through a bad checksum or stray data;
    // the scan goes on so that pages can still be counted.
    for (int r; (r = ogg_sync_pageout(&sync, &page)) != 0;) {
        if (r < 0) {
            damaged = true;
            continue;
        }
        ++pages;
        if (ogg_page_eos(&page)) end = true;
    }
    ogg_sync_clear(&sync);
    // Tested before the damage flag, because a file of another format also makes the scan skip
    // bytes and would otherwise be called damaged.
    if (pages == 0) {
        reason = "not an Ogg stream";
        return false;
    }
    if (damaged) {
        reason = "damaged Ogg pages";
        return false;
    }
    if (!end) {
        reason = "breaks off before the end of its stream";
        return false;
    }
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) {
        reason = "not Ogg Vorbis";
        return false;
    }
    int64_t total = 0;
    bool ok = true;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns samples per channel, 0 at the end and a negative code on an error, so the total
        // does not grow with the channel count.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            reason = fmt::format("does not decode (vorbis error {})", n);
            break;
        }
        total += n;
    }
    ov_clear(&vf);
    if (ok && total == 0) {
        ok = false;
        reason = "holds no sound";
    }
    if (samples) *samples = total;
    return ok;
}

}  // namespace cb::content
