#pragma once
// Follows a running battle second by second: every whole game second since the
// start it writes one JSON line with each tower's owner colour, kind, level,
// troops and roads (by the index of the tower each leads to), and the number of
// live units of each colour. Two runs
// of a seeded battle give the same lines, so traces can be compared with diff.
//
//   {"second":3,"towers":[{"color":0,"kind":0,"level":2,"troops":21,"roads":[4]},...],
//    "units":{"blue":2,"green":1,"red":0,"yellow":0}}

#include <ostream>
#include <string>

class BattleTrace {
public:
    // Writes to out, which must outlive the trace.
    explicit BattleTrace(std::ostream& out) : out(out) {}

    // Call once per frame with the game seconds since the battle started; writes
    // the line of every whole second reached since the last call.
    void Sample(double elapsed);

    // The line for the board as it stands now, without the line break.
    static std::string Line(int second);

    int LinesWritten() const { return nextSecond - 1; }

private:
    std::ostream& out;
    int nextSecond = 1;
};

// Follows the first battle as the game runs it, wherever the screens start it:
// from the frame it starts running until it is decided.
class BattleTraceRecorder {
public:
    explicit BattleTraceRecorder(std::ostream& out) : trace(out) {}

    // Call after every frame with the game time.
    void AfterFrame(double now);

private:
    BattleTrace trace;
    double start = -1.0;
    bool finished = false;
};
