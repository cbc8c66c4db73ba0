/*
 * Lays tweens and callbacks out as timed items and plays them by moving a playhead over the
 * timeline. The building calls fill items and stretch duration; the first move locks the list and
 * sorts it by start. From then on Apply turns a loop and its time into a timeline time, and
 * MoveItems gives the children it meets their own local time through MoveTo. Rewind puts started
 * children back before a loop that begins from the top. The playhead and includePlayhead together
 * decide which items a pass meets.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace {
constexpr double TimeEpsilon = 1e-5;

double ValidTime(float seconds) { return std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0; }
} // namespace

SequencePtr Sequence::Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

bool Sequence::CanChange() const {
    if (HasStarted() || !IsActive()) {
        Log::Warning("a sequence that has started or was killed cannot change");
        return false;
    }
    return true;
}

// --- building ------------------------------------------------------------------

SequencePtr Sequence::Append(const TweenPtr& tween) { return Insert(static_cast<float>(duration), tween); }

SequencePtr Sequence::Join(const TweenPtr& tween) { return Insert(static_cast<float>(lastInsert), tween); }

SequencePtr Sequence::Insert(float at, const TweenPtr& tween) {
    if (!CanChange()) {
        return Self();
    }
    if (tween == nullptr || tween.get() == this || !tween->IsActive() || tween->nested || tween->HasStarted()) {
        Log::Warning("a sequence takes only a new tween of its own that no other sequence holds");
        return Self();
    }
    if (tween->loops < 0) {
        Log::Warning("a tween with endless loops plays once inside a sequence");
        // An endless tween would give its item, and so the whole sequence, an infinite end.
        tween->loops = 1;
    }
    Item item;
    // The delay goes into the start before it is cleared below. At 1 with a delay of 0.5 and two
    // loops of 2 seconds, the item runs from 1.5 to 5.5, and a Join that follows lands at 1.5.
    item.start = ValidTime(at) + tween->delay;
    item.end = item.start + tween->FullDuration();
    item.tween = tween;
    tween->nested = true;
    tween->delay = 0.0;
    tween->elapsedDelay = 0.0;
    lastInsert = item.start;
    AddItem(std::move(item));
    return Self();
}

SequencePtr Sequence::AppendInterval(float seconds) {
    if (CanChange()) {
        duration += ValidTime(seconds);
    }
    return Self();
}

SequencePtr Sequence::PrependInterval(float seconds) {
    if (!CanChange()) {
        return Self();
    }
    const double gap = ValidTime(seconds);
    for (Item& item : items) {
        item.start += gap;
        item.end += gap;
    }
    lastInsert += gap;
    duration += gap;
    return Self();
}

SequencePtr Sequence::AppendCallback(TweenCallback callback) {
    return InsertCallback(static_cast<float>(duration), std::move(callback));
}

SequencePtr Sequence::InsertCallback(float at, TweenCallback callback) {
    if (!CanChange()) {
        return Self();
    }
    Item item;
    item.start = item.end = ValidTime(at);
    item.callback = std::move(callback);
    AddItem(std::move(item));
    return Self();
}

void Sequence::AddItem(Item item) {
    // An inserted item that ends early must not shorten the timeline.
    duration = std::max(duration, item.end);
    items.push_back(std::move(item));
}

// --- playing -------------------------------------------------------------------

void Sequence::CaptureStart() {
    // Items at the same time keep the order they were added in.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
}

void Sequence::Apply(int loop, double inLoop, MoveMode mode) {
    const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
    // With a duration of 4, one second into loop 1 of a yoyo is timeline time 3.
    const double time = backwards ? duration - inLoop : inLoop;
    if (loop != shownLoop) {
        // A yoyo turns around where it is; every other new loop starts from the top.
        const bool turnsAround = mode == MoveMode::Step && loopType == LoopType::Yoyo && loop == shownLoop + 1;
        if (!turnsAround) {
            Rewind();
        }
        shownLoop = loop;
    }
    MoveItems(time, mode);
}

void Sequence::MoveItems(double time, MoveMode mode) {
    const bool callbacks = mode == MoveMode::Step;
    const double from = playhead;
    // Each pass covers the half-open stretch from the playhead to time, so an
    // item right on a boundary is met by exactly one pass.
    if (time >= from) {
        // A callback at 1 runs in the pass from 0 to 1, whose high lies just above 1. The next
        // pass has its low just above 1 and leaves it out.
        const double low = includePlayhead ? from - TimeEpsilon : from + TimeEpsilon;
        const double high = time + TimeEpsilon;
        for (size_t i = 0; i < items.size() && IsActive(); ++i) {
            Item& item = items[i];
            if (item.start > high || item.end < low) {
                continue;
            }
            if (item.tween == nullptr) {
                if (callbacks && item.start > low && item.callback) {
                    // The copy keeps the function alive if it kills this sequence, because
                    // KillChildren empties the slot.
                    const TweenCallback callback = item.callback;
                    callback();
                }
                continue;
            }
            // A frame that goes past the item still lands on its end: start 1, end 2 and time 5
            // give local time 1.
            item.tween->MoveTo(std::clamp(time - item.start, 0.0, item.end - item.start), mode);
        }
    } else {
        const double high = from - TimeEpsilon;
        const double low = time - TimeEpsilon;
        for (size_t i = items.size(); i-- > 0 && IsActive();) {
            Item& item = items[i];
            if (item.start > from + TimeEpsilon || item.end < low) {
                continue;
            }
            if (item.tween == nullptr) {
                if (callbacks && item.start < high && item.callback) {
                    const TweenCallback callback = item.callback;
                    callback();
                }
                continue;
            }
            // Moving a child that was not reached yet would make it read its start values on the
            // way back.
            if (item.tween->HasStarted()) {
                item.tween->MoveTo(std::clamp(time - item.start, 0.0, item.end - item.start), mode);
            }
        }
    }
    playhead = time;
    includePlayhead = false;
}

// Goes from last to first so that, where several children drive one value, the earliest start
// value is put back last. ResetClock clears complete, without which MoveTo would ignore a finished
// child sent to its end again.
void Sequence::Rewind() {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Tween* tween = it->tween.get();
        if (tween == nullptr || !tween->IsActive() || !tween->HasStarted()) {
            continue;
        }
        tween->ResetClock();
        if (!tween->TargetAlive()) {
            tween->KillQuietly();
            continue;
        }
        tween->Rewind();
    }
    playhead = 0.0;
    shownLoop = 0;
    includePlayhead = true;
}

void Sequence::KillChildren() {
    for (Item& item : items) {
        if (item.tween != nullptr) {
            item.tween->KillQuietly();
        }
        // The items themselves stay in the vector, since a callback run by the walk in MoveItems
        // may have led here.
        item.callback = nullptr;
    }
}
