#pragma once
// One page of a citizen's conversation: the text's language key, the
// speaker's portrait and the voice that reads it, at the speaker's pitch.
#include <memory>
#include <string>

namespace engine {
class AudioClip;
struct Sprite;
}  // namespace engine

class Conversation {
public:
    std::string dialogue;
    std::shared_ptr<engine::Sprite> headSprite;
    std::shared_ptr<engine::AudioClip> vocalSound;  // optional
    float voicePitch = 1.0f;
};
