#include "engine/render/Material.h"

namespace engine {

Material::Material(ShaderKind shader, std::string name_) : name(std::move(name_)), shader_(shader) {
    switch (shader) {
        case ShaderKind::Standard:
        case ShaderKind::Unlit:
        case ShaderKind::Sprite:
            colors_["_Color"] = Color::white();
            textures_["_MainTex"] = "";
            break;
        case ShaderKind::Water:
            colors_["_BaseColor"] = Color(0.2f, 0.45f, 0.6f, 1);
            colors_["_ReflectionColor"] = Color(0.6f, 0.8f, 0.9f, 1);
            break;
    }
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.count(property) || floats_.count(property) || textures_.count(property);
}

void Material::SetColor(std::string_view property, Color value) {
    auto it = colors_.find(property);
    if (it != colors_.end())
        it->second = value;
    else
        colors_.emplace(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetTexture(std::string_view property, std::string texture) {
    auto it = textures_.find(property);
    if (it != textures_.end())
        it->second = std::move(texture);
    else
        textures_.emplace(std::string(property), std::move(texture));
}

std::string Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second;
}

}  // namespace engine
