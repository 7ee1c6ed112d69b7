#include "game/scenes/MuteAudio.h"

#include "engine/audio/AudioListener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
bool Muted() { return engine::AudioListener::volume() <= 0.0f; }
}  // namespace

void MuteAudio::MuteUnmute() {
    engine::AudioListener::SetVolume(Muted() ? 1.0f : 0.0f);
    ShowState();
}

// The lamp sits at the button's left end, clear of its centred label.
void MuteAudio::Start() {
    for (engine::Transform* child : transform().children())
        if (auto* text = child->gameObject().GetComponent<engine::Text>()) label_ = text;
    if (GetComponent<engine::RectTransform>()) {
        engine::GameObject* go = engine::GameObject::Create(kLampName, &transform());
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = engine::Vec2(0, 0.5f);
        rect->sizeDelta = engine::Vec2(26, 26);
        rect->anchoredPosition = engine::Vec2(34, 0);
        auto* image = go->AddComponent<engine::Image>();
        image->raycastTarget = false;
        lamp_ = image;
    }
    ShowState();
}

void MuteAudio::Update() { ShowState(); }

void MuteAudio::ShowState() {
    isMuted = Muted();
    if (engine::Image* image = lamp_.get()) image->color = isMuted ? kSoundOff : kSoundOn;
    if (engine::Text* text = label_.get()) {
        engine::Color c = text->color;
        c.a = isMuted ? 0.55f : 1.0f;
        text->color = c;
    }
}
