#pragma once
// The bars that float over a creature: its HP bar and its buff bar. The HUD implements them;
// a bar calls Creature::NotifyBarReleased when it releases itself.

namespace cb::domain {

class Creature;

class IHpBar {
public:
    virtual ~IHpBar() = default;
    virtual void Initialize(Creature& creature) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class IBuffBar {
public:
    virtual ~IBuffBar() = default;
    // Binds the bar to the creature's buff, death and destroy events.
    virtual void Initialize(Creature& creature) = 0;
    virtual bool IsAlive() const = 0;
    virtual void SetVisible(bool visible) = 0;
};

}  // namespace cb::domain
