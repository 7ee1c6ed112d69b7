#include "game/board/AutoTile.h"
