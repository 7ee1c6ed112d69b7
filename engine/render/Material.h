#pragma once
// Surface settings a renderer draws with: a shader kind and named colour,
// float and texture properties ("_Color", "_BaseColor", "_ReflectionColor").
// Materials are assets shared by shared_ptr; a renderer's material() is a
// copy of its own (see Renderer).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace engine {

enum class ShaderKind {
    Standard,  // lit; _Color, _MainTex
    Unlit,     // _Color, _MainTex
    Sprite,    // _Color, _MainTex
    Water,     // animated surface; _BaseColor, _ReflectionColor
};

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Standard, std::string name = "");
    static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Standard, std::string name = "") {
        return std::make_shared<Material>(shader, std::move(name));
    }

    std::string name;
    ShaderKind shader() const { return shader_; }

    // Properties the shader declares, or that were set on this material.
    bool HasProperty(std::string_view property) const;

    void SetColor(std::string_view property, Color value);
    // Clear (0, 0, 0, 0) for a property that has no colour.
    Color GetColor(std::string_view property) const;
    // "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // 0 when absent

    // Textures by resource path (or a procedural name the renderer knows).
    void SetTexture(std::string_view property, std::string texture);
    std::string GetTexture(std::string_view property) const;
    std::string mainTexture() const { return GetTexture("_MainTex"); }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

private:
    ShaderKind shader_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> textures_;
};

}  // namespace engine
