#include "game/ambience/GroundTint.h"

// An empty marker: the header is the whole component.
