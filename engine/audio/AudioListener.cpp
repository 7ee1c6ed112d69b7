#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace engine {

float AudioListener::volume() { return World::Current().Get<AudioSystem>().listenerVolume(); }
void AudioListener::SetVolume(float volume) { World::Current().Get<AudioSystem>().SetListenerVolume(volume); }

}  // namespace engine
