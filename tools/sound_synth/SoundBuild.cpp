/*
 * Turns the sound document into Ogg files, and checks that the files and the tables naming them
 * agree. BuildSounds synthesizes and encodes an item only when its stamp file no longer matches
 * the inputs or the existing audio, then deletes files that belong to no item. CheckSounds changes
 * nothing: it decodes each expected file, then looks up every sound id the music configuration
 * uses. Both collect error texts and return at once when the sound document itself has errors.
 */
#include "SoundBuild.h"

#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/io/Sha256.h"

namespace cb::content {

namespace {

namespace fs = std::filesystem;

// Raised whenever the synthesis or the encoding changes what an item sounds like, so a cached
// file made by older rules is made again.
constexpr std::string_view kRulesVersion = "sound-synth rules 1";
constexpr std::string_view kStampSuffix = ".sha256";

// The flag tells whether the file could be opened, so an empty file gives ok with an empty string,
// while a missing one gives an empty string without ok.
std::string ReadFile(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    if (ok) s << in.rdbuf();
    return s.str();
}

// Two lowercase digits per byte, with a leading zero where needed: 10 becomes "0a". Stamps are
// compared as text, so this form must stay stable.
std::string Hex(const platform::io::Sha256::Digest& d) {
    std::string out;
    for (uint8_t b : d) out += fmt::format("{:02x}", b);
    return out;
}

std::string Digest(const std::string& bytes) {
    return Hex(platform::io::Sha256::Hash({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
}

// 32-bit FNV-1a over the id's bytes, relying on unsigned wrap-around. The number depends on the id
// alone, so encoding an item again uses the same one: "a" gives 0xe40c292c.
uint32_t Serial(const std::string& id) {
    uint32_t h = 2166136261u;
    for (unsigned char c : id) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

SoundBuild BuildSounds(const fs::path& contentRoot, const fs::path& outputRoot) {
    SoundBuild build;
    const SoundDocument doc = ReadSoundDocument(contentRoot / kSoundDocument, kSoundDocument, build.errors);
    if (!build.Ok()) return build;
    const fs::path folder = outputRoot / kSoundFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        build.errors.push_back(fmt::format("{}: cannot be made ({})", folder.string(), ec.message()));
        return build;
    }
    platform::engine::PosixFileSystem files;
    std::set<std::string> kept;
    for (const SoundItem& sound : doc.sounds) {
        // Everything that decides the audio has to be in this text. An input left out could change
        // without the cached file being made again.
        const std::string inputs = fmt::format("{}\n{}\n{}:{}\n{}\n{}", kRulesVersion, doc.sampleRate, sound.music ? "music" : "effect", sound.id,
                                               sound.canonical.size(), sound.canonical);
        const std::string digest = Digest(inputs);
        const fs::path ogg = folder / (sound.id + ".ogg"), stamp = ogg.string() + std::string(kStampSuffix);
        // Noted before any encoding, so when an item fails below, its earlier files survive the
        // clean-up at the end.
        kept.insert(ogg.filename().string());
        kept.insert(stamp.filename().string());
        // The record holds the inputs' digest and the file's own: a file changed or damaged since
        // it was made is made again.
        bool ok = false, fileOk = false;
        const std::string recorded = ReadFile(stamp, ok), existing = ReadFile(ogg, fileOk);
        // A stamp is two lines, the inputs' digest and the audio file's digest. Both files must be
        // readable and both lines must match; a changed sample rate breaks the first, an edited
        // Ogg file the second.
        if (ok && fileOk && recorded == digest + "\n" + Digest(existing)) {
            ++build.cached;
            continue;
        }
        std::string error;
        const std::string bytes = EncodeOgg(Synthesize(sound, doc.sampleRate), doc.sampleRate, Serial(sound.id), error);
        // Empty output is the sign of failure. The item is reported and the loop goes on, so one
        // bad sound does not hide the errors of the others.
        if (bytes.empty()) {
            build.errors.push_back(fmt::format("{}: /{}/{}: cannot be encoded ({})", kSoundDocument, sound.music ? "music" : "effects", sound.id, error));
            continue;
        }
        // The digest goes last: an interrupted write leaves no record that matches.
        if (!platform::engine::AtomicFile::Write(files, ogg, bytes, &error) ||
            !platform::engine::AtomicFile::Write(files, stamp, digest + "\n" + Digest(bytes), &error)) {
            build.errors.push_back(error);
            continue;
        }
        ++build.made;
    }
    // What no item makes any more must not ship: the catalog lists every file here.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Folders are left alone; any other regular file that no item claimed is deleted, whatever
        // its extension.
        if (!it->is_regular_file() || kept.count(name)) continue;
        // Only audio files count: removing "x.ogg" together with its stamp raises the number by
        // one.
        if (name.ends_with(".ogg")) ++build.removed;
        fs::remove(it->path(), ec);
    }
    return build;
}

// An empty result means no problem was found. Only files that decode enter the set, so a damaged
// sound used by a map is reported twice, once for the file and once for the table row.
std::vector<std::string> CheckSounds(const fs::path& contentRoot, const fs::path& outputRoot) {
    std::vector<std::string> errors;
    const SoundDocument doc = ReadSoundDocument(contentRoot / kSoundDocument, kSoundDocument, errors);
    if (!errors.empty()) return errors;
    const fs::path folder = outputRoot / kSoundFolder;
    std::set<std::string> shipped;
    for (const SoundItem& sound : doc.sounds) {
        const std::string file = fmt::format("{}/{}.ogg", kSoundFolder, sound.id);
        std::string reason;
        if (!DecodesAsOgg(folder / (sound.id + ".ogg"), reason)) errors.push_back(fmt::format("{}: {}", file, reason));
        else shipped.insert(sound.id);
    }

    const std::string bgmFile = "config/BgmConfig.json";
    bool ok = false;
    const std::string text = ReadFile(contentRoot / bgmFile, ok);
    if (!ok) return errors;  // a missing asset is the configuration check's to report
    // Parsing without exceptions gives a discarded value on bad JSON. That is not an object, so
    // the next line ends the check with the errors found so far.
    const nlohmann::json bgm = nlohmann::json::parse(text, nullptr, false);
    if (!bgm.is_object()) return errors;
    // Goes through one table of the configuration and the given columns. A missing table, a row
    // that is not an object, and an absent, non-text or empty cell are passed over; an empty cell
    // names no sound. Rows are numbered from 1 in messages, so index 0 reads "row 1".
    auto check = [&](const char* list, std::initializer_list<const char*> columns) {
        const auto rows = bgm.find(list);
        if (rows == bgm.end() || !rows->is_array()) return;
        for (size_t i = 0; i < rows->size(); ++i) {
            const nlohmann::json& row = (*rows)[i];
            if (!row.is_object()) continue;
            const std::string key = row.value("MapKey", "");
            for (const char* column : columns) {
                const auto cell = row.find(column);
                if (cell == row.end() || !cell->is_string() || cell->get<std::string>().empty()) continue;
                const std::string id = cell->get<std::string>();
                if (!shipped.count(id))
                    errors.push_back(fmt::format("{}: {} row {} ({}), column \"{}\": no sound \"{}/{}\"", bgmFile, list, i + 1, key, column, kSoundFolder, id));
            }
        }
    };
    // The two tables name their sounds in different columns, so a new sound column must be added
    // here to be checked.
    check("_lobbyMaps", {"Bgm"});
    check("_dungeonMaps", {"Battle", "Elite", "Boss", "NonBattle", "Ambient"});
    return errors;
}

}  // namespace cb::content
