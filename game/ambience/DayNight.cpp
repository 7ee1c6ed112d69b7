#include "game/ambience/DayNight.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

void DayNight::Start() {
    l = GetComponent<engine::Light>();
    secondsInDay = minutesInDay * 60;
    increment = smoothness / minutesInDay;
    NPCs.clear();
    if (engine::GameObject* npcs = npcContainer.get())
        for (engine::Transform* child : npcs->transform().children())
            for (engine::Transform* grandchild : child->children())
                NPCs.emplace_back(grandchild->gameObject().GetComponent<engine::SpriteRenderer>());
    if (engine::GameObject* huts = hutSprites.get())
        for (engine::Transform* child : huts->transform().children())
            NPCs.emplace_back(child->gameObject().GetComponent<engine::SpriteRenderer>());
    SetWater(waterColorDay);
}

void DayNight::SetWater(engine::Color c) {
    if (!waterMaterial) return;
    waterMaterial->SetColor("_ReflectionColor", c);
    waterMaterial->SetColor("_BaseColor", c);
}

void DayNight::Update() {
    timer += engine::Time::deltaTime();
    percentageOfDay = secondsInDay > 0 ? timer / secondsInDay : 0;
    if (timer > secondsInDay) timer = 0;
    if (isLerping) return;
    engine::Color light = colorWhite, water = waterColorDay;
    if (percentageOfDay > kNightMark) {
        light = colorBlue;
        water = waterColorNight;
    } else if (percentageOfDay > kDuskMark) {
        light = colorRed;
        water = waterColorDusk;
    }
    // A change towards the colour the light already has would end at once.
    const engine::Light* own = l.get();
    if (!own || own->color == light) return;
    StartSequence(ChangeColour(light, water));
}

engine::Sequence DayNight::ChangeColour(engine::Color light, engine::Color water) {
    if (!l) co_return;
    isLerping = true;
    float progress = 0;
    const engine::Color a = l->color;
    const engine::Color w = waterMaterial ? waterMaterial->GetColor("_ReflectionColor") : water;
    const auto apply = [&](float t) {
        engine::Light* sun = l.get();
        if (!sun) return false;
        sun->color = engine::Color::Lerp(a, light, t);
        if (engine::SpriteRenderer* player = playerSprite.get()) player->color = sun->color;
        for (const engine::Ref<engine::SpriteRenderer>& npc : NPCs)
            if (engine::SpriteRenderer* r = npc.get()) r->color = sun->color;
        SetWater(engine::Color::Lerp(w, water, t));
        return true;
    };
    while (progress < 1 && !(a == light)) {
        if (!apply(progress)) co_return;
        progress += increment;
        co_await engine::Seconds(smoothness);
    }
    // The steps stop just short of the target; land on it, or the next frame
    // would start the same change over again.
    apply(1);
    isLerping = false;
}
