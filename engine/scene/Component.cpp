#include "engine/scene/Component.h"

#include "engine/scene/World.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    gameObject_->world_->SetComponentEnabled(this, enabled);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

SequenceHandle Component::StartSequence(Sequence sequence) {
    return gameObject_->world_->StartSequence(std::move(sequence), gameObject_, this);
}

void Component::StopSequence(const SequenceHandle& handle) { gameObject_->world_->StopSequence(handle); }

void Component::StopAllSequences() { gameObject_->world_->StopSequencesStartedBy(this); }

}  // namespace engine
