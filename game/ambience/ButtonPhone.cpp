#include "game/ambience/ButtonPhone.h"

#include "game/progress/ButtonLevel.h"

void ButtonPhone::TappedOnPhone() {
    if (ButtonLevel* selected = ButtonLevel::selectedButton.get()) selected->MoveCamToButton();
}
