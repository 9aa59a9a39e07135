#pragma once
// The reveal of an enemy that joins a battle already running (an extra wave, a summon): its
// card stays invisible until its turn, StaggerSeconds after the newcomer before it, then fades
// in over FadeSeconds of game time with the quadratic ease-out while it plays its summon
// motion. Enemies placed when the room is entered show at once.

namespace cb::ingame {

class StageReveal {
public:
    static constexpr float FadeSeconds = 0.4f;
    static constexpr float StaggerSeconds = 0.15f;

    // Invisible for `wait` seconds of game time, then fading in.
    void Hide(float wait);
    // Game time passes; true on the tick the fade begins (the summon motion starts then).
    bool Tick(float seconds);
    // Waiting to fade in: nothing of the card shows.
    bool Hidden() const { return state_ == State::Waiting; }
    // The game time left before the fade begins (0 once it has).
    float Wait() const { return state_ == State::Waiting ? wait_ : 0.0f; }
    // Hidden or fading in.
    bool Active() const { return state_ != State::Shown; }
    // How much of the card shows: 0 while hidden, eased up to 1.
    float Alpha() const;
    // Shown at once (the card is let go of or taken by another creature).
    void Reset() { state_ = State::Shown; }

private:
    enum class State { Shown, Waiting, Fading };
    State state_ = State::Shown;
    float wait_ = 0.0f;
    float elapsed_ = 0.0f;
};

}  // namespace cb::ingame
