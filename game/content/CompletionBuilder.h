#pragma once
// The "Complete" scene: a camera with its fader, a background picture
// chosen at random, bubbles, the joined pipe and its burst, and the texts
// the Completion component drives. Also the scenes whose content is still
// to come ("Ending", "EndingTwo", "Credits"): each shows its name briefly
// and leads on to "Island", so the loop never strands the player.
class CompletionBuilder {
public:
    CompletionBuilder() = delete;

    static void BuildComplete();
    // A scene that names itself and goes on to "Island".
    static void BuildLeadOn(const char* caption);
};
