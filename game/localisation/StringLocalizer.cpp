#include "game/localisation/StringLocalizer.h"

#include "engine/scene/GameObject.h"
#include "game/localisation/TextManager.h"

void StringLocalizer::Awake() { TakeLabel(); }

void StringLocalizer::OnEnable() { LocalizeString(); }

void StringLocalizer::LocalizeString() {
    // A label added after this component (outside a scene build) is taken
    // the first time it is needed.
    if (!textComponent) TakeLabel();
    engine::Text* label = textComponent.get();
    if (!label) return;
    const std::string& source = useOriginalText ? originalText : label->text;
    label->text = TextManager::GetText(source);
}

void StringLocalizer::TakeLabel() {
    textComponent = GetComponent<engine::Text>();
    if (engine::Text* label = textComponent.get()) originalText = label->text;
}
