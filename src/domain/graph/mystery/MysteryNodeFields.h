#pragma once
// The field tables of the mystery node classes: a class's own fields first, then those of its
// base (the option head's ScriptKey and Anim for effects, GrayOutWhenFalse for conditions).
// Heavy (the behaviour field codecs): included only by the sources that define field tables.

#include <string>

#include "domain/graph/mystery/MRNode.h"
#include "domain/graph/mystery/MysteryEnumNames.h"

namespace cb::domain {

// The builder of a mystery node class: its name and the root "MRNode"; add the own fields, then
// finish with the base's.
template <class C>
::cb::tables::BehaviorClassBuilder<C> MysteryNodeClass(const char* name) {
    return std::move(::cb::tables::BehaviorClassBuilder<C>(name, std::string("cb::domain::") + name).Root(MRNode::StaticRoot()));
}

struct MysteryNodeFields {
    template <class Builder>
    static ::cb::tables::BehaviorClassInfo FinishEffect(Builder&& builder) {
        return builder.Field("ScriptKey", &MREffectNode::ScriptKey).Field("Anim", &MRAnimNode::Anim).Build();
    }
    template <class Builder>
    static ::cb::tables::BehaviorClassInfo FinishCondition(Builder&& builder) {
        return builder.Field("GrayOutWhenFalse", &MRConditionNode::GrayOutWhenFalse).Build();
    }
};

}  // namespace cb::domain
