#pragma once
// A sequence: a tween that plays other tweens and callbacks on a timeline.
//
//   auto sequence = Tweens::Sequence();
//   sequence->AppendInterval(2.0f);
//   sequence->AppendCallback([&] { ShowNames(); });
//   sequence->Append(Tweens::DOAnchorPosY(banner, 0.0f, 0.5f)->SetEase(Ease::OutBounce));
//
// A tween put into a sequence belongs to it: the manager no longer updates it,
// its delay becomes a gap before it on the timeline, endless loops become one,
// and it starts (reads its start values) when the sequence reaches it. The
// timeline is fixed once the sequence has started. Incremental loops of a
// sequence play like restart loops.

#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

class Sequence : public Tween {
public:
    Sequence() : Tween(0.0f) {}

    // After everything so far.
    SequencePtr Append(const TweenPtr& tween);
    // Alongside the tween appended or inserted last.
    SequencePtr Join(const TweenPtr& tween);
    // At a time from the sequence's start, whatever is there already.
    SequencePtr Insert(float at, const TweenPtr& tween);
    SequencePtr AppendInterval(float seconds);
    // Pushes everything so far later by seconds.
    SequencePtr PrependInterval(float seconds);
    SequencePtr AppendCallback(TweenCallback callback);
    SequencePtr InsertCallback(float at, TweenCallback callback);

protected:
    void CaptureStart() override;
    void Apply(int loop, double inLoop, MoveMode mode) override;
    void Rewind() override;
    void KillChildren() override;

private:
    // A tween, or a callback when tween is empty.
    struct Item {
        double start = 0.0;
        double end = 0.0;
        TweenPtr tween;
        TweenCallback callback;
    };

    SequencePtr Self();
    bool CanChange() const;
    void AddItem(Item item);
    // Plays the timeline from the playhead to time, forwards or backwards.
    void MoveItems(double time, MoveMode mode);

    std::vector<Item> items;
    double lastInsert = 0.0;
    double playhead = 0.0;
    int shownLoop = 0;
    // At the very start of a loop, items right at the playhead are still to come.
    bool includePlayhead = true;
};
