/*
 * Gives bodies to the members that need more than a constant answer: a shared empty buddy list,
 * card operations that end in one throwing helper, and a sound call skipped without a sound
 * manager.
 */
#include "run/context/NullGameContext.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "managers/sound/ISoundService.h"

namespace cb::run {
namespace {

// Static because AllyBuddies answers by reference, so the list must outlive the call.
const domain::IBattleContext::CreatureList& NullContextNoCreatures() {
    static const domain::IBattleContext::CreatureList none;
    return none;
}

[[noreturn]] void ThrowInGameOnly(const char* operation) {
    throw std::logic_error(std::string("NullGameContext: InGame-only operation (") + operation + ")");
}

}  // namespace

// Without UserData no adapter is made, so records_ stays null and UserData() answers null.
NullGameContext::NullGameContext(Managers managers)
    : managers_(managers), records_(managers.UserData ? std::make_unique<UserDataRunRecords>(*managers.UserData) : nullptr) {}

NullGameContext::~NullGameContext() = default;

const domain::IBattleContext::CreatureList& NullGameContext::AllyBuddies() const { return NullContextNoCreatures(); }

domain::Card* NullGameContext::InstanceCard(const domain::Card&) { ThrowInGameOnly("InstanceCard"); }

void NullGameContext::DestroyCard(domain::Card*) { ThrowInGameOnly("DestroyCard"); }

void NullGameContext::AddBattleInsertedCard(domain::Card*) { ThrowInGameOnly("AddBattleInsertedCard"); }

void NullGameContext::PlaySfx(std::string_view audioId) {
    if (managers_.Sound) managers_.Sound->PlaySFX(audioId);
}

}  // namespace cb::run
