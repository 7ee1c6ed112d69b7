#include "game/ambience/MusicSong.h"

#include "game/stage/Music.h"

void MusicSong::Start() {
    Music::song = song;
    Music::isTransitioning = true;
}
