#pragma once
// The board's flat pictures, drawn in code at start-up and registered by
// name in the texture library: the switch plate released and pressed, the
// touch path's footprints, line dashes and push arrows, the soft shadow
// under lifted things, and the ring that marks a switch plate's group.
// Sprites name them by these constants. The game's icon is drawn here too.
#include "engine/storage/Picture.h"

class BoardPictures {
public:
    BoardPictures() = delete;

    static constexpr const char* kSwitchUp = "board/switch-released";
    static constexpr const char* kSwitchDown = "board/switch-pressed";
    static constexpr const char* kFootprint = "board/footprint";
    static constexpr const char* kLine = "board/path-line";
    static constexpr const char* kPush = "board/push-arrow";  // points up (+y); markers turn it
    static constexpr const char* kShadow = "board/shadow";
    // A white ring with pips round a plate's rim, tinted by its group; the
    // number of pips (1 to 4, then a plain ring) says the group as well.
    static const char* GroupRing(int group);

    // Draws any picture the current world's library lacks.
    static void Register();

    // The game's icon, `size` pixels square: a wet pipe elbow on a pond.
    static engine::Picture AppIcon(int size);
};
