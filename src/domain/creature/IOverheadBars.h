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

// Makes buff bars for the battle's creatures: the HUD's maker, handed to the battle context.
// A bar it makes is unbound; the creature binds it with Initialize.
class IBuffBarFactory {
public:
    virtual ~IBuffBarFactory() = default;
    // A new bar, or null when none can be made.
    virtual IBuffBar* CreateBuffBar() = 0;
};

}  // namespace cb::domain
