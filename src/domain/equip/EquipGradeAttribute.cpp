/*
 * Turns one grade attribute cell into a stat or relic unlock and answers questions about it. Parse
 * reads the grade and grade level common to both kinds, then the fields of the variant the grammar
 * matched. The unlock keeps only codes, which are looked up through the source when a stat, relic
 * or text is asked for.
 */
#include "domain/equip/EquipGradeAttribute.h"

#include "core/markup/NounLinkMarkup.h"
#include "domain/creature/StatDef.h"
#include "domain/relic/Relics.h"
#include "domain/equip/IEquipSpecSource.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationKey.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::domain {

std::shared_ptr<const cb::domain::StatDef> StatUnlock::Stat(const IEquipSpecSource* source) const {
    return source != nullptr && !StatCode.empty() ? source->StatDef(StatCode) : nullptr;
}

std::shared_ptr<const cb::domain::Relics> RelicUnlock::Relic(const IEquipSpecSource* source) const {
    return source != nullptr && !RelicCode.empty() ? source->RelicsObject(RelicCode) : nullptr;
}

std::optional<EquipGradeAttribute> EquipGradeAttribute::Parse(std::string_view cell) {
    const auto match = text::TokenParse::Match(text::ObtainTokenGrammar::GradeAttribute(), cell);
    if (!match) return std::nullopt;
    const auto grade = text::GradeFromName(match->Str("Grade"));
    const auto gradeLevel = match->TryInt("GradeLevel");
    // Both kinds need a grade and a level, so a cell missing either is refused before its tag
    // matters.
    if (!grade || !gradeLevel) return std::nullopt;
    const std::string tag = match->Variant().Tag().value_or("");
    if (tag == "Stat") {
        const auto value = match->TryInt("StatValue");
        if (!value) return std::nullopt;
        return EquipGradeAttribute(StatUnlock{*grade, *gradeLevel, match->Str("StatCode"), *value});
    }
    if (tag == "Relic") return EquipGradeAttribute(RelicUnlock{*grade, *gradeLevel, match->Str("RelicCode")});
    return std::nullopt;
}

text::Grade EquipGradeAttribute::Grade() const {
    // One lambda serves each alternative because both name these fields alike; a further kind must
    // have them too or this stops compiling.
    return std::visit([](const auto& unlock) { return unlock.Grade; }, kind_);
}

int32_t EquipGradeAttribute::GradeLevel() const {
    return std::visit([](const auto& unlock) { return unlock.GradeLevel; }, kind_);
}

bool EquipGradeAttribute::IsLock(text::Grade equipGrade, int32_t equipGradeLevel) const {
    // The unlock's own grade goes first and the piece's second; swapping the pairs would reverse
    // the test.
    return IsGradeAbove(Grade(), GradeLevel(), equipGrade, equipGradeLevel);
}

std::string EquipGradeAttribute::GetScript(const IEquipSpecSource* source) const {
    if (const auto* stat = As<StatUnlock>()) {
        const auto def = stat->Stat(source);
        // Without a resolved definition the raw stat code stands in for the name, so a text still
        // comes out when source is null.
        return text::LocalizeFormat("Code.Equip.StatGain", def ? def->DisplayName() : stat->StatCode, stat->StatValue);
    }
    // Relies on there being just two kinds: std::get throws std::bad_variant_access for a kind
    // that is neither.
    const auto& relic = std::get<RelicUnlock>(kind_);
    std::string name = relic.RelicCode;
    if (const auto object = relic.Relic(source)) {
        const auto key = text::LocalizationKey::For(cb::domain::Relics::SpecTableName, "DisplayName", {object->CodeName()});
        name = key ? text::LocalizeOrValue(*key, object->Row().DisplayName) : object->Row().DisplayName.str();
    }
    return text::LocalizeFormat("Code.Equip.RelicGain", cb::core::NounLinkMarkup::Plain(name));
}

}  // namespace cb::domain
