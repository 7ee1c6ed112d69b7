#pragma once
// Keys the game and the user interface read. Game pad buttons are keys too,
// so the platform feeds them through the same path (South is "A" on most pads).
namespace engine {

enum class KeyCode {
    None,
    Escape,  // also the phone's back key and the browser's back gesture
    Return,
    KeypadEnter,
    Space,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Mouse0,  // left button
    Mouse1,
    Mouse2,
    PadSouth,  // A
    PadEast,   // B
    PadWest,   // X
    PadNorth,  // Y
    PadLeftShoulder,
    PadRightShoulder,
    PadBack,
    PadStart,
    Count
};

}  // namespace engine
