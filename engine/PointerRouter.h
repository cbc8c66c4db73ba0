#pragma once
// One path for the pointer. Input hands every pointer event to the router, which
// offers it to its receivers in order: the UI toolkit in front, the board behind
// it. The first receiver that takes a press owns that gesture: the gesture's
// moves and its release go to that receiver alone, so a press on a button never
// also starts a road behind it. Moves outside a gesture (a mouse hovering) go down
// the list until a receiver takes one. Positions are screen pixels with the
// origin at the lower left, as Input has them; only the primary button makes
// gestures, the others' presses count as moves.

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;

    // The primary button went down. True takes the gesture. A press that comes
    // while the receiver owns a gesture (a release was lost) goes to it again.
    virtual bool OnPointerDown(const glm::vec2& position) = 0;
    // The pointer moved. In a gesture only its owner hears it (the answer is not
    // read); outside one, true keeps the move from the receivers behind.
    virtual bool OnPointerMove(const glm::vec2& position) = 0;
    // The primary button went up. The owner hears it and the gesture ends; with no
    // gesture it goes down the list like a move.
    virtual bool OnPointerUp(const glm::vec2& position) = 0;
};

class PointerRouter {
public:
    // Conventional places in the order: lower is in front.
    static constexpr int InterfaceOrder = 0;
    static constexpr int WorldOrder = 100;

    // Adds a receiver at its place; receivers of equal order keep the order they
    // were added in. The router keeps a weak reference: a receiver that is gone is
    // skipped, and a gesture it owned ends with nobody hearing the rest.
    void Add(const std::shared_ptr<PointerReceiver>& receiver, int order);
    void Remove(const PointerReceiver* receiver);

    void Down(const glm::vec2& position);
    void Move(const glm::vec2& position);
    void Up(const glm::vec2& position);

    // Whether a receiver owns the current gesture, and which (none when it is gone).
    bool InGesture() const { return inGesture; }
    PointerReceiver* Owner() const { return owner.lock().get(); }
    int ReceiverCount() const { return static_cast<int>(receivers.size()); }

private:
    struct Entry {
        std::weak_ptr<PointerReceiver> receiver;
        int order;
    };
    enum class Kind { Down, Move, Up };

    // Offers an event down the list; the first receiver that takes it, or none.
    std::shared_ptr<PointerReceiver> Offer(Kind kind, const glm::vec2& position);
    static bool Deliver(PointerReceiver& receiver, Kind kind, const glm::vec2& position);
    void DropExpired();

    std::vector<Entry> receivers;
    std::weak_ptr<PointerReceiver> owner;
    bool inGesture = false;
};
