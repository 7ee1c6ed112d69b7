#include "game/ambience/MusicSong.h"

#include "game/scenes/Music.h"

void MusicSong::Start() {
    Music::song = song;
    Music::isTransitioning = true;
}
