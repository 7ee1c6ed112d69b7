#pragma once
// The "Complete" scene: a camera with its fader, a background picture
// chosen at random, bubbles, the joined pipe and its burst, and the texts
// the Completion component drives.
class CompletionBuilder {
public:
    CompletionBuilder() = delete;

    static void BuildComplete();
};
