/*
 * Finds a creature's screen point by looking up its card in the scene view and averaging two
 * opposite corners of the card's rectangle; when it answers false, the caller's point is left as
 * it was.
 */
#include "ingame/hand/SceneCreaturePoints.h"

#include "ingame/scene/InGameSceneView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

bool SceneCreaturePoints::CenterOf(const domain::Creature& creature, Vector2& screen) const {
    const CreatureCard* card = scene_.CardOf(creature);
    if (!card || !card->Root || !card->Root->ActiveInHierarchy()) return false;
    const platform::ui::RectTransform* rect = platform::ui::RectTransform::Find(*card->Root);
    if (!rect) return false;
    const auto corners = rect->GetWorldCorners();
    screen = {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    return true;
}

}  // namespace cb::ingame
