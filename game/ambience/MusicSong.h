#pragma once
// The song of the scene it stands in: handed to the music player on the
// first frame, which cross-fades to it.
#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
}

class MusicSong : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> song;

    void Start() override;
};
