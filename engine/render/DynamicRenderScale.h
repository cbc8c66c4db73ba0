#pragma once
// Holds a frame time by drawing the board at fewer pixels: fed the time of each
// frame, it lowers the render scale while frames run long and raises it again
// while they run well short, within its limits. Changes come in steps and only
// after the frames since the last change have been measured, so the scale does
// not hunt from frame to frame. A drop that does not make frames shorter (the
// time goes somewhere other than the board's pixels, or drawing at fewer pixels
// costs its own stretch) is taken back, and no drop is tried for a while, a
// longer while each time it happens again.

class DynamicRenderScale {
public:
    struct Settings {
        float targetSeconds = 1.0f / 60.0f;
        float minScale = 0.5f;
        float maxScale = 1.0f;
        // Frames measured after a change before the next one.
        int settleFrames = 12;
    };

    DynamicRenderScale() = default;
    explicit DynamicRenderScale(const Settings& settings);

    // The time of the frame just drawn; returns the scale for the next one.
    float Update(float frameSeconds);
    float Scale() const { return scale; }
    // The average frame time the last decision was made on.
    float AverageSeconds() const { return average; }

    // Scales move in steps of this size.
    static constexpr float Step = 0.05f;
    // A drop is kept when the frames after it are at least this share shorter.
    static constexpr float MinGain = 0.03f;
    // Measurements without a drop after one that did not pay, at first and at most.
    static constexpr int FirstHold = 10;
    static constexpr int LongestHold = 160;

private:
    void SetScale(float value);

    Settings settings;
    float scale = 1.0f;
    float average = 0.0f;
    float sum = 0.0f;
    int measured = 0;
    // The last drop, until the measurement after it shows whether it paid.
    bool judging = false;
    float droppedFrom = 1.0f;
    float averageBefore = 0.0f;
    int holding = 0;
    int nextHold = FirstHold;
};
