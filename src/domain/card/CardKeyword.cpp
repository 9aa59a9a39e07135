/*
 * Supplies the defaults of the keyword root: the checks allow everything, the reaction does
 * nothing, and the texts are looked up under keys built from the class name. A keyword class
 * overrides only the questions it has a say in.
 */
#include "domain/card/CardKeyword.h"

namespace cb::domain {

// The local static is built on first call, so class infos that refer to this root can be created
// in any order.
const ::cb::tables::BehaviorRootInfo& CardKeyword::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"CardKeyword", false};
    return root;
}

bool CardKeyword::IsExecuteCheck(const Card&, IHandCard*, IBattleContext*) const { return true; }
bool CardKeyword::IsUsableCheck(const Card&, IHandCard*, IBattleContext*) const { return true; }
bool CardKeyword::IsCemeteryCheck(const Card&, IHandCard*, IBattleContext*) const { return true; }
bool CardKeyword::IsRemoveAllHandCheck(const Card&, IHandCard*, IBattleContext*) const { return true; }
void CardKeyword::OnKeywordExecute(Card&, IHandCard*, IBattleContext*) {}

const std::string& CardKeyword::TypeName() const { return ClassInfo().Name; }

std::string CardKeyword::DisplayName(const TextResolver& texts) const {
    const std::string& name = TypeName();
    // rfind with position 0 tests the prefix only: "CKeyVolatile" falls back to "Volatile", while
    // a name without the prefix is kept whole.
    const std::string fallback = name.rfind("CKey", 0) == 0 ? name.substr(4) : name;
    return ResolveText(texts, "Keyword." + name + ".DisplayName", fallback);
}

std::string CardKeyword::Description(const TextResolver& texts) const {
    return ResolveText(texts, "Keyword." + TypeName() + ".Description", std::string());
}

}  // namespace cb::domain
