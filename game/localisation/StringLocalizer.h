#pragma once
// Shows a text label in the chosen language. The label is authored in
// English; each time its object becomes active the label is set to the
// translation, so a label already on screen keeps its text until it is
// shown again.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

class StringLocalizer : public engine::Component {
public:
    // The label on this object and its authored text, both taken on creation.
    engine::Ref<engine::Text> textComponent;
    std::string originalText;
    // Translate the authored text rather than whatever the label shows now,
    // so a second language never looks up an already translated text.
    bool useOriginalText = true;

    void Awake() override;
    void OnEnable() override;

    // Sets the label to the translation of its source text.
    void LocalizeString();

private:
    void TakeLabel();
};
