#pragma once
// A tween: something that changes over time and can be eased, delayed, looped,
// paused and killed. Value tweens (ValueTween.h) drive a getter/setter pair,
// sequences (Sequence.h) drive other tweens on a timeline.
//
// Tweens are shared: the tween manager keeps a running tween alive, and the
// handle a caller keeps stays valid after the tween has ended (IsActive() is
// then false and every call is a harmless no-op). Setters chain:
//
//   Tweens::DOScale(button, 1.1f, 1.0f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::InOutSine);
//
// A new tween plays by itself from the next update of its world's tween
// manager; its start value is read when it starts, after its delay.

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

class Object;
class World;
class Tween;
class TweenManager;

using TweenPtr = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;

enum class LoopType {
    Restart,     // every loop starts again from the start value
    Yoyo,        // every other loop plays backwards
    Incremental, // every loop continues from where the last one ended
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings. Delay and loops count only before the tween starts.
    TweenPtr SetEase(Ease value);
    TweenPtr SetDelay(float seconds);
    // count -1 loops for ever.
    TweenPtr SetLoops(int count, LoopType type = LoopType::Restart);
    // true: runs on real time, untouched by the game's time scale.
    TweenPtr SetUpdate(bool ignoreTimeScale);
    // An object or component of the world: the tween dies quietly (no callback
    // runs) once it is destroyed. Transform and rectangle tweens set it themselves.
    TweenPtr SetTarget(Object* target);
    // false keeps a finished tween alive, so that it can be restarted.
    TweenPtr SetAutoKill(bool value);

    // Callbacks. OnStart runs when the tween starts (after its delay), OnUpdate
    // after every step, OnStepComplete at the end of every loop, OnComplete at
    // the end, OnKill when the tween is killed (also after completing).
    TweenPtr OnStart(TweenCallback callback);
    TweenPtr OnUpdate(TweenCallback callback);
    TweenPtr OnStepComplete(TweenCallback callback);
    TweenPtr OnComplete(TweenCallback callback);
    TweenPtr OnKill(TweenCallback callback);

    // Control.
    // complete = true first jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end: OnUpdate and OnComplete run. No effect on endless loops.
    void Complete();
    void Pause();
    void Play();
    // Back to the start (and its delay) and playing; the start values read at
    // the first start are kept.
    void Restart();
    // Jumps to a time (loops included, delay excluded) and pauses there unless
    // andPlay. Only OnUpdate, and OnComplete at the end, run.
    void Goto(float time, bool andPlay = false);

    // State.
    bool IsActive() const { return !killed; }
    bool IsPlaying() const { return !killed && playing && !complete; }
    bool IsComplete() const { return complete; }
    // Seconds played (delay excluded); loops included unless told otherwise.
    float Elapsed(bool includeLoops = true) const;
    // Length of one loop, or of all of them (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const { return completedLoops; }
    int Loops() const { return loops; }
    LoopType GetLoopType() const { return loopType; }
    Ease GetEase() const { return ease; }
    float Delay() const { return static_cast<float>(delay); }
    bool IgnoresTimeScale() const { return ignoreTimeScale; }
    int TargetId() const { return targetId; }
    bool IsNested() const { return nested; }

protected:
    // How a move treats callbacks: a played step runs them all, a jump (Goto,
    // Complete) runs only the tween's own OnUpdate and OnComplete.
    enum class MoveMode { Step, Jump };

    explicit Tween(float duration);

    // Reads the start values. Called once, when the tween first moves.
    virtual void CaptureStart() {}
    // Shows the state at inLoop seconds into loop number loop.
    virtual void Apply(int loop, double inLoop, MoveMode mode) = 0;
    // Shows the state at the very start again.
    virtual void Rewind() { Apply(0, 0.0, MoveMode::Jump); }
    // Children of a sequence die with it.
    virtual void KillChildren() {}

    // Moves to a time (loops included) and runs what the mode allows.
    void MoveTo(double time, MoveMode mode);
    // Killed without any callback: the target is gone or the world is closing.
    void KillQuietly();
    bool TargetAlive() const;
    bool HasStarted() const { return captured; }
    double LoopDuration() const { return duration; }
    // Fraction of the loop shown at inLoop, reversed on the way back of a yoyo.
    float LoopFraction(int loop, double inLoop) const;

    // Advances a top-level tween by one frame of its clock.
    void Update(double delta);

    double duration;
    Ease ease = DefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    bool nested = false;
    World* world = nullptr;

private:
    friend class TweenManager;
    friend class Sequence;

    void Invoke(TweenCallback& slot);
    // Back to time 0 of the first loop, not complete.
    void ResetClock();
    double FullDuration() const;
    void MoveForwardStepping(double time, int& steps);
    void MoveDirect(double time, MoveMode mode);

    double delay = 0.0;
    double elapsedDelay = 0.0;
    double position = 0.0;
    int completedLoops = 0;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    bool autoKill = true;
    bool captured = false;
    bool startCalled = false;
    bool ignoreTimeScale = false;
    int targetId = 0;

    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onStepComplete;
    TweenCallback onComplete;
    TweenCallback onKill;
};
