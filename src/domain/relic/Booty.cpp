/*
 * Turns a row of the booty sheet into a reward with texts, an icon, allowed rooms and a behaviour
 * read from JSON. FromSpec only copies cells; text keys and the behaviour are worked out on first
 * use and cached, even though the methods are const. TakeStart and GrantsCurrency hand their work
 * to that behaviour. WithCountOverride leaves this booty's own behaviour alone and changes the
 * count on a clone. CheckRows tries the same JSON read on sheet rows and reports those that fail.
 */
#include "domain/relic/Booty.h"

#include <algorithm>

#include "core/common/CommonHelper.h"
#include "core/pool/IconAtlas.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {

namespace {

// The range runs from tab to carriage return, which takes in line feed, vertical tab and form
// feed. Bytes of non-ASCII UTF-8 text never match, whether char is signed or not.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The outer optional tells whether the key was looked up, the inner one whether there is a key. A
// missing key is therefore remembered too, and not looked up again.
const std::optional<std::string>& KeyOf(std::optional<std::optional<std::string>>& slot, std::string_view code,
                                        std::string_view column) {
    if (!slot) slot = SheetTextKey(Booty::SpecTableName, code, column);
    return *slot;
}

}  // namespace

Booty Booty::FromSpec(const cb::tables::BootyRow& row, TextResolver texts, const ::cb::tables::BehaviorTypeRegistry* registry) {
    Booty booty;
    booty.id_ = row.Id;
    booty.codeName_ = row.CodeName;
    booty.displayName_ = row.DisplayName;
    booty.description_ = row.Description;
    booty.iconKey_ = row.IconKey;
    booty.isCanSkip_ = row.IsCanSkip;
    booty.behaviorJson_ = row.BehaviorJson;
    for (const auto& cell : row.AllowedRoomTypes) {
        // An entry that names no room type is skipped without a message; trimming lets one with
        // blanks around it still match.
        if (auto type = MapRoomTypeFromName(Trim(cell))) booty.allowedRoomTypes_.push_back(*type);
    }
    booty.texts_ = std::move(texts);
    booty.registry_ = registry;
    return booty;
}

std::string Booty::DisplayName() const {
    return ResolveText(texts_, KeyOf(displayNameKey_, codeName_, "DisplayName"), displayName_);
}

std::string Booty::Description() const {
    // Unescaping comes last, so it applies to whichever text ResolveText returns.
    return core::CommonHelper::UnescapeLineBreaks(ResolveText(texts_, KeyOf(descriptionKey_, codeName_, "Description"), description_));
}

core::IconSpritePtr Booty::Icon() const {
    if (iconKey_.empty()) return nullptr;
    // The plain key wins over the suffixed one: for "gem" the atlas is asked for "gem" first and
    // then for "gem_0".
    if (auto sprite = core::IconAtlas::Get(SpecTableName, iconKey_)) return sprite;
    return core::IconAtlas::Get(SpecTableName, iconKey_ + "_0");
}

bool Booty::IsAllowedAt(MapRoomType type) const {
    // An empty list allows no room at all; it does not mean everywhere.
    return std::find(allowedRoomTypes_.begin(), allowedRoomTypes_.end(), type) != allowedRoomTypes_.end();
}

const ::cb::tables::BehaviorTypeRegistry& Booty::Registry() const {
    return registry_ ? *registry_ : ::cb::tables::BehaviorTypeRegistry::Shared();
}

BootyBehavior* Booty::Behavior() const {
    // The flag, not the pointer, tells that the read is done. A failed or empty read leaves a null
    // behaviour, and testing the pointer would parse the cell and log the warning again on each
    // call.
    if (!resolved_) {
        behavior_ = CreateBehavior(Registry());
        resolved_ = true;
    }
    return behavior_.get();
}

void Booty::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) const {
    if (BootyBehavior* behavior = Behavior()) {
        behavior->TakeStart(uiBooty, bootyStruct, context);
    } else {
        // Without a behaviour there is nobody to finish the taking later, so it is ended right
        // here.
        BootyBehavior::TakeEnd(uiBooty, bootyStruct);
    }
}

bool Booty::GrantsCurrency(std::string_view currencyCode) const {
    const BootyBehavior* behavior = Behavior();
    return behavior && behavior->GrantsCurrency(currencyCode);
}

// Copies the row's data but not the behaviour, the kept list or the text keys. A behaviour has a
// single owner, and sharing it would let a count override reach the original.
std::shared_ptr<Booty> Booty::CloneForCountOverride() const {
    auto copy = std::shared_ptr<Booty>(new Booty());
    copy->id_ = id_;
    copy->codeName_ = codeName_;
    copy->displayName_ = displayName_;
    copy->description_ = description_;
    copy->iconKey_ = iconKey_;
    copy->isCanSkip_ = isCanSkip_;
    copy->behaviorJson_ = behaviorJson_;
    copy->allowedRoomTypes_ = allowedRoomTypes_;
    copy->texts_ = texts_;
    copy->registry_ = registry_;
    return copy;
}

std::shared_ptr<Booty> Booty::WithCountOverride(int32_t count) const {
    using Contract = ::cb::tables::BehaviorJsonContract;
    std::shared_ptr<Booty> clone = CloneForCountOverride();
    // A copy of the unrun read is what the clone's own read of the cell would give.
    if (unrun_) {
        // Only a copy with exactly one real behaviour is used; otherwise the clone stays
        // unresolved and reads the cell itself below.
        if (auto copy = Contract::CloneList(*unrun_); copy && copy->size() == 1 && copy->front()) {
            clone->behavior_ = std::move(copy->front());
            clone->resolved_ = true;
        }
    } else if (clone->Behavior()) {
        // On the first call the clone reads its own cell. Its behaviour is lent to a list, because
        // CloneList works on lists, and taken back afterwards. The copy must be made before
        // TryOverrideCount runs, so that unrun_ keeps the authored count: overriding with 3 and
        // later with 5 starts from the same state both times.
        BehaviorList read;
        read.push_back(std::move(clone->behavior_));
        auto copy = Contract::CloneList(read);
        clone->behavior_ = std::move(read.front());
        if (copy) unrun_ = std::make_shared<const BehaviorList>(std::move(*copy));
    }
    // Null tells the caller that there is no behaviour or that it does not accept a count; the
    // clone is then dropped.
    if (clone->Behavior() && clone->Behavior()->TryOverrideCount(count)) return clone;
    return nullptr;
}

std::unique_ptr<BootyBehavior> Booty::CreateBehavior(const ::cb::tables::BehaviorTypeRegistry& registry) const {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserializeList<BootyBehavior>(behaviorJson_, registry);
    if (!read.Ok()) {
        cb::log::Warning("[Booty] behaviour of '" + codeName_ + "' does not read: " + read.Error);
        return nullptr;
    }
    // An empty list is a valid cell that means no behaviour, so no warning is logged.
    if (read.Value.empty()) return nullptr;
    // Only the first entry becomes the behaviour; further ones are discarded with the list.
    return std::move(read.Value.front());
}

std::optional<std::string> Booty::CheckRow(const cb::tables::BootyRow& row, const ::cb::tables::BehaviorTypeRegistry& registry) {
    // The parsed list is thrown away, as only the error matters here. An empty list passes, just
    // as in CreateBehavior.
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserializeList<BootyBehavior>(row.BehaviorJson.view(), registry);
    if (!read.Ok()) return read.Error;
    return std::nullopt;
}

int32_t Booty::CheckRows(std::span<const cb::tables::BootyRow> rows, const ::cb::tables::BehaviorTypeRegistry& registry) {
    // With no such root registered the rows are not read, so 0 can also mean that nothing was
    // checked.
    if (!registry.RootNamed("BootyBehavior")) return 0;
    int32_t mistakes = 0;
    for (const auto& row : rows) {
        // A bad row is counted and logged without stopping the loop, so one run reports them all.
        if (auto error = CheckRow(row, registry)) {
            ++mistakes;
            cb::log::Error("[Booty] sheet Booty, row " + std::to_string(row.Id) + " (" + row.CodeName.str() +
                           "), column BehaviorJson: " + *error + " — the reward has no behaviour");
        }
    }
    return mistakes;
}

}  // namespace cb::domain
