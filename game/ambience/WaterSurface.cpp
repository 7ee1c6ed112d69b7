#include "game/ambience/WaterSurface.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/storage/Preferences.h"
#include "game/progress/PreferenceKeys.h"

void WaterSurface::Awake() {
    if (!surface) surface = GetComponent<engine::Renderer>();
    const char* key = PreferenceKeys::kWaterOn;
    animated = !(engine::Preferences::HasKey(key) && engine::Preferences::GetInt(key, 1) == 0);
    if (engine::Renderer* r = surface.get(); r && r->sharedMaterial()) r->sharedMaterial()->SetFloat(kWaveTime, waveTime);
}

void WaterSurface::Update() {
    engine::Renderer* r = surface.get();
    if (!animated || !r || !r->sharedMaterial() || !r->isVisible()) return;
    waveTime += engine::Time::deltaTime();
    r->sharedMaterial()->SetFloat(kWaveTime, waveTime);
}
