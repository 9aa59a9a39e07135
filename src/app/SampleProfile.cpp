/*
 * Turns the package's JSON text into the sample player's buddies and deck, then answers a run's
 * roster questions from them. Loading reads the file and passes its text to the parser, which
 * checks each entry before storing it and stops at the first one it refuses. The records object
 * holds only a reference to the profile, so the profile must outlive it, and later changes to the
 * profile show in its answers.
 */
#include "app/SampleProfile.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace cb::app {

std::string ReadSampleProfile(const std::string& text, SampleProfile& profile) {
    // With exceptions turned off, malformed text yields a discarded value, so it is refused by
    // return value like every other fault.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return "is not a JSON object";
    // Buddies may be left out, giving a formation of the hero alone; the deck below must be
    // present and hold at least one card.
    if (const auto buddies = doc.find("Buddies"); buddies != doc.end()) {
        if (!buddies->is_array()) return "has a \"Buddies\" that is not a list";
        for (size_t i = 0; i < buddies->size(); ++i) {
            const auto& entry = (*buddies)[i];
            const std::string where = "buddy " + std::to_string(i + 1);
            if (!entry.is_object()) return where + " is not an object";
            const auto code = entry.find("Buddy");
            if (code == entry.end() || !code->is_string() || code->get<std::string>().empty()) return where + " has no \"Buddy\" code";
            int32_t tier = 0;
            if (const auto t = entry.find("Tier"); t != entry.end()) {
                // The range is checked at 64 bits before narrowing: 4294967297 would otherwise
                // pass as tier 1. A number written 2.0 is not an integer here and is refused.
                if (!t->is_number_integer() || t->get<int64_t>() < 0 || t->get<int64_t>() > 99) {
                    return where + " (" + code->get<std::string>() + "): \"Tier\" is not a tier of 0..99";
                }
                tier = t->get<int32_t>();
            }
            // Entries are appended and never cleared, so the caller passes an empty profile; a
            // later refusal leaves the ones already added.
            profile.Buddies.emplace_back(code->get<std::string>(), tier);
        }
    }
    const auto list = doc.find("Deck");
    if (list == doc.end() || !list->is_array() || list->empty()) return "has no \"Deck\" list of cards";
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        const std::string where = "card " + std::to_string(i + 1);
        if (!entry.is_object()) return where + " is not an object";
        const auto code = entry.find("Card");
        if (code == entry.end() || !code->is_string() || code->get<std::string>().empty()) return where + " has no \"Card\" code";
        // Enhance 0 and one play per use stand when the entry omits those keys.
        SampleCard card{code->get<std::string>(), 0, 1};
        if (const auto level = entry.find("Enhance"); level != entry.end()) {
            if (!level->is_number_integer() || level->get<int64_t>() < 0 || level->get<int64_t>() > 99) {
                return where + " (" + card.Code + "): \"Enhance\" is not a level of 0..99";
            }
            card.Enhance = level->get<int32_t>();
        }
        if (const auto repeats = entry.find("ContinuousCount"); repeats != entry.end()) {
            if (!repeats->is_number_integer() || repeats->get<int64_t>() < 1 || repeats->get<int64_t>() > 9) {
                return where + " (" + card.Code + "): \"ContinuousCount\" is not a count of 1..9";
            }
            card.ContinuousCount = repeats->get<int32_t>();
        }
        profile.Deck.push_back(std::move(card));
    }
    return {};
}

bool LoadSampleProfile(const std::filesystem::path& package, SampleProfile& profile, std::ostream& err) {
    const auto path = package / "config" / "SampleProfile.json";
    std::string text;
    if (!ReadFileArgument("the sample profile", path, text, err)) return false;
    // An empty string means success; otherwise the text is a predicate that completes the sentence
    // begun with the path.
    if (const std::string refused = ReadSampleProfile(text, profile); !refused.empty()) {
        err << "cardbattle: the sample profile " << path.string() << " " << refused << "\n";
        return false;
    }
    return true;
}

std::vector<std::string> ProfileRecords::Formation() const {
    std::vector<std::string> formation;
    CopyFormation(formation);
    return formation;
}

void ProfileRecords::CopyFormation(std::vector<std::string>& out) const {
    out.clear();
    out.reserve(1 + profile_.Buddies.size());
    out.emplace_back("@player");
    // File order is formation order: buddies A and B give "@player", A, B.
    for (const auto& [code, tier] : profile_.Buddies) out.push_back(code);
}

// The first entry wins when a code is listed twice. An owned buddy without a "Tier" gives 0, which
// differs from none for one not owned.
std::optional<int32_t> ProfileRecords::OwnedBuddyTier(std::string_view code) const {
    for (const auto& [owned, tier] : profile_.Buddies) {
        if (owned == code) return tier;
    }
    return std::nullopt;
}

}  // namespace cb::app
