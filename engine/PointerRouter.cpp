/*
 * Keeps receivers sorted as they are added, so offering an event is a walk from the front that
 * stops at the first one answering true. A press that is taken stores its receiver as owner and
 * sets inGesture; while that flag is set, Down and Move bypass the list, and Up clears it. The
 * flag is separate from the weak owner, so a gesture whose owner has died still swallows its
 * events up to the release.
 */
#include "engine/PointerRouter.h"

#include <algorithm>

void PointerRouter::Add(const std::shared_ptr<PointerReceiver>& receiver, int order) {
    if (!receiver) {
        return;
    }
    // Adding a receiver again moves it to the new order instead of listing it twice.
    Remove(receiver.get());
    // Finds the first entry with a greater order: adding 0 to a list of 0 and 100 inserts between
    // them.
    const auto place = std::upper_bound(receivers.begin(), receivers.end(), order,
                                        [](int value, const Entry& entry) { return value < entry.order; });
    receivers.insert(place, Entry{receiver, order});
}

void PointerRouter::Remove(const PointerReceiver* receiver) {
    receivers.erase(std::remove_if(receivers.begin(), receivers.end(),
                                   [receiver](const Entry& entry) {
                                       const auto held = entry.receiver.lock();
                                       return !held || held.get() == receiver;
                                   }),
                    receivers.end());
    if (Owner() == receiver) {
        owner.reset();
    }
}

bool PointerRouter::Deliver(PointerReceiver& receiver, Kind kind, const glm::vec2& position) {
    switch (kind) {
    case Kind::Down: return receiver.OnPointerDown(position);
    case Kind::Move: return receiver.OnPointerMove(position);
    case Kind::Up: return receiver.OnPointerUp(position);
    }
    return false;
}

void PointerRouter::DropExpired() {
    receivers.erase(std::remove_if(receivers.begin(), receivers.end(),
                                   [](const Entry& entry) { return entry.receiver.expired(); }),
                    receivers.end());
}

std::shared_ptr<PointerReceiver> PointerRouter::Offer(Kind kind, const glm::vec2& position) {
    DropExpired();
    // A receiver may add or remove receivers while it hears the event; the
    // event goes down the list as it was when the event came.
    const std::vector<Entry> list = receivers;
    for (const Entry& entry : list) {
        // The lock keeps the receiver alive through its own call; one destroyed by an earlier
        // receiver in this walk is skipped.
        if (const auto receiver = entry.receiver.lock()) {
            if (Deliver(*receiver, kind, position)) {
                return receiver;
            }
        }
    }
    return nullptr;
}

void PointerRouter::Down(const glm::vec2& position) {
    if (inGesture) {
        if (const auto held = owner.lock()) {
            held->OnPointerDown(position);
        }
        return;
    }
    owner = Offer(Kind::Down, position);
    inGesture = !owner.expired();
}

void PointerRouter::Move(const glm::vec2& position) {
    if (inGesture) {
        if (const auto held = owner.lock()) {
            held->OnPointerMove(position);
        }
        return;
    }
    Offer(Kind::Move, position);
}

void PointerRouter::Up(const glm::vec2& position) {
    if (!inGesture) {
        Offer(Kind::Up, position);
        return;
    }
    // The gesture is closed before the owner hears the release, so its handler already sees a
    // router with no gesture.
    inGesture = false;
    if (const auto held = owner.lock()) {
        owner.reset();
        held->OnPointerUp(position);
    }
}
