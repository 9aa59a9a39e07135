/*
 * Reads behaviour cells with the game's own cell reader and turns both its errors and its logged
 * warnings into failures. Check works against one registry that is filled on first use, and gives
 * cells of the Relics sheet a further check by the relic rules. A cell that passes leaves its
 * "$type" names in a set shared by the whole process. UnusedCardClasses compares the registered
 * card classes with that set, so its answer is complete only after the content's cells have gone
 * through Check.
 */
#include "BehaviorClassCheck.h"

#include <nlohmann/json.hpp>

#include "domain/card/CardBehaviorRegistration.h"
#include "domain/relic/Relics.h"
#include "managers/behaviors/GameBehaviors.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorObject.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::content {
namespace {

// Created on first use and only ever added to, so the names last until the process ends.
std::set<std::string>& Used() {
    static std::set<std::string> used;
    return used;
}

// Descends through every member and element, also below an object that has no "$type" itself, so
// classes nested at any depth are counted.
void CollectTypes(const nlohmann::json& value) {
    if (value.is_object()) {
        const auto type = value.find("$type");
        if (type != value.end() && type->is_string()) Used().insert(type->get<std::string>());
        for (const auto& [key, member] : value.items()) CollectTypes(member);
    } else if (value.is_array()) {
        for (const auto& element : value) CollectTypes(element);
    }
}

// The relic's own check of one cell (its authoring rules), on a row holding just that cell.
std::string RelicAuthoringError(std::string_view column, std::string_view text, const tables::BehaviorTypeRegistry& registry) {
    tables::RelicsRow row{};
    if (column == domain::Relics::DamageModifierColumn) {
        row.DamageModifierBehaviors = std::string(text);
    } else {
        // Text is a pointer to a member of the row, so the slot whose column matches decides which
        // field is filled. If none matches, the row is checked as it was initialised.
        for (const auto& slot : domain::Relics::Slots())
            if (slot.Column == column) row.*slot.Text = std::string(text);
    }
    const auto errors = domain::Relics::CheckRow(row, registry);
    return errors.empty() ? std::string() : errors.front().Message;
}

}  // namespace

bool BehaviorClassCheck::RegisterGameBehaviors(tables::BehaviorTypeRegistry& registry) {
    return managers::GameBehaviors::Register(registry);
}

const tables::BehaviorTypeRegistry& BehaviorClassCheck::GameRegistry() {
    static tables::BehaviorTypeRegistry registry;
    // A static initialiser runs once, so later calls get the same registry without registering
    // again. The registry is declared first because registration fills it.
    static const bool registered = RegisterGameBehaviors(registry);
    (void)registered;
    return registry;
}

cb::Result<void> BehaviorClassCheck::Check(std::string_view sheet, std::string_view column, std::string_view text) {
    for (const auto& checked : managers::GameBehaviors::Columns()) {
        if (checked.Sheet != sheet || checked.Column != column) continue;
        if (text.empty()) return {};
        const auto& registry = GameRegistry();
        if (!managers::GameBehaviors::DeclaredOf(checked, registry)) {
            return cb::Result<void>::Failure("the behaviour root " + std::string(checked.Root) + " is not registered");
        }
        std::string error;
        std::string skipped;
        {
            // What the game would only skip with a warning is a mistake in authored content.
            cb::log::LogCapture capture;
            // The capture covers this one read, so a warning found in it belongs to this cell. The
            // first warning or error is kept and lower levels are passed over; an error returned
            // by the reader is reported in preference to it.
            error = managers::GameBehaviors::ReadCell(checked, text, registry);
            for (const auto& entry : capture.Entries()) {
                if (entry.Severity == cb::log::Level::Warning || entry.Severity == cb::log::Level::Error) {
                    skipped = entry.Message;
                    break;
                }
            }
        }
        if (!error.empty()) {
            return cb::Result<void>::Failure("the behaviour does not read as a registered " + std::string(checked.Root) +
                                             " class: " + error);
        }
        if (!skipped.empty()) {
            return cb::Result<void>::Failure("the behaviour does not read as registered " + std::string(checked.Root) +
                                             " classes: " + skipped);
        }
        if (sheet == "Relics") {
            // What reads but cannot play (a required field left out) is a mistake too.
            if (auto authored = RelicAuthoringError(column, text, registry); !authored.empty()) return cb::Result<void>::Failure(authored);
        }
        // Runs only after all checks passed, so a refused cell does not make its classes count as
        // used. With exceptions turned off, text that fails to parse gives a value that is neither
        // object nor array, and nothing is collected.
        CollectTypes(nlohmann::json::parse(text, nullptr, false));
        return {};
    }
    return {};
}

const std::set<std::string>& BehaviorClassCheck::UsedTypes() { return Used(); }

std::vector<std::string> BehaviorClassCheck::UnusedCardClasses() {
    std::vector<std::string> unused;
    for (const auto* info : domain::CardBehaviorClasses()) {
        if (!Used().contains(info->Name)) unused.push_back(info->Name);
    }
    return unused;
}

}  // namespace cb::content
