#pragma once
// The menus' and endings' pictures, drawn in code and registered by name in
// the texture library: the menu button's two icons, the keeper's two poses
// in the first ending and his portrait beside the dialogue.
class MenuPictures {
public:
    MenuPictures() = delete;

    static constexpr const char* kHamburger = "menu/hamburger";
    static constexpr const char* kCross = "menu/cross";
    static constexpr const char* kKeeperStanding = "ending/keeper-standing";
    static constexpr const char* kKeeperWaving = "ending/keeper-waving";
    static constexpr const char* kKeeperPortrait = "ending/keeper-portrait";

    // Draws any picture the current world's library lacks.
    static void Register();
};
