#pragma once
// Named parameters that drive how a figure is posed. There are no clips or
// state machines: the renderer (and tests) read the parameters. A trigger
// stays set until something consumes or resets it.
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
public:
    float speed = 1.0f;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false when never set
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // True once per SetTrigger: clears it.
    bool ConsumeTrigger(std::string_view name);

    bool HasParameter(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

private:
    template <class T>
    static void Put(std::map<std::string, T, std::less<>>& map, std::string_view name, T value);

    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, bool, std::less<>> triggers_;
};

}  // namespace engine
