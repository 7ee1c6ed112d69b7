#pragma once
// The current world's puzzle drawn as text, one line per board row and a
// status line, for terminal play and for tests:
//   ' ' void   '#' wall (hedge)   '.' floor   '_' open hole
//   '-' block that stops pipes     'X' block that stops the player
//   pipes by their open sides in box-drawing lines, light when dry and heavy
//   when water runs through them; magnets in double lines while dry ('▣' a
//   closed one); '□' / '■' a cell with no opening, '○' / '●' a cell open only
//   up or down out of the board (an upright piece)
//   '1'..'9' a switch plate, by its group (plates with one number turn
//   together); 'o' a plate of a later group
//   '=' the closed exit; '^' 'v' '<' '>' the open exit, pointing the way out
//   '@' the player ('%' when squashed)
#include <string>

#include "game/content/LevelFile.h"

class BoardText {
public:
    BoardText() = delete;

    static std::string Draw(const LevelFile::Data& level);
    // The glyph of a pipe cell from its open sides.
    static std::string PipeGlyph(bool left, bool right, bool top, bool bottom, bool wet, bool magnetic = false,
                                 bool upright = false);
};
