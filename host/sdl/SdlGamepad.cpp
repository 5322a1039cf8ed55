// Game controllers and files dropped onto the window.
//
// Every controller SDL's game-controller database knows is opened when it
// is plugged in (also those present at start-up, which SDL reports as
// plugged in) and closed when it is unplugged. Their d-pads, left sticks and
// face buttons are merged into one state in the Kempston bit order, which
// the keyboard scan reads once per frame beside the arrow keys and the fire
// keys. A press shorter than a frame is latched until the next read, as a
// key's is.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "host/Input.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace sdl {

namespace {

// A stick must leave the middle by this much before it counts as a
// direction: worn sticks rest a little off centre.
constexpr Sint16 StickDeadZone = 10000;

std::vector<SDL_GameController*> Controllers;
uint8_t LatchedPad = 0;
std::optional<std::string> DroppedFile;

uint8_t ButtonBit(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad::Up;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y: return pad::Fire;
    default: return 0;
    }
}

uint8_t StickBits(Sint16 x, Sint16 y) {
    uint8_t bits = 0;
    if (x > StickDeadZone) bits |= pad::Right;
    if (x < -StickDeadZone) bits |= pad::Left;
    if (y > StickDeadZone) bits |= pad::Down;  // SDL's y grows downwards
    if (y < -StickDeadZone) bits |= pad::Up;
    return bits;
}

uint8_t ControllerBits(SDL_GameController* c) {
    uint8_t bits = StickBits(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                             SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)))
            bits |= ButtonBit(static_cast<Uint8>(b));
    return bits;
}

void AddController(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // SDL reports a controller present at start-up once more when it is opened.
    if (std::find(Controllers.begin(), Controllers.end(), c) != Controllers.end()) {
        SDL_GameControllerClose(c);
        return;
    }
    Controllers.push_back(c);
}

void RemoveController(SDL_JoystickID id) {
    for (auto it = Controllers.begin(); it != Controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
        SDL_GameControllerClose(*it);
        Controllers.erase(it);
        return;
    }
}

}  // namespace

void OpenGamepads() {
    // Without controller support the program runs as before: keys only.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void CloseGamepads() {
    for (SDL_GameController* c : Controllers) SDL_GameControllerClose(c);
    Controllers.clear();
    LatchedPad = 0;
    DroppedFile.reset();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void OnGamepadEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: AddController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemoveController(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: LatchedPad |= ButtonBit(e.cbutton.button); break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) LatchedPad |= StickBits(e.caxis.value, 0);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) LatchedPad |= StickBits(0, e.caxis.value);
        break;
    default: break;
    }
}

void OnDropFile(const SDL_Event& e) {
    if (!e.drop.file) return;
    DroppedFile = std::string(e.drop.file);
    SDL_free(e.drop.file);
}

}  // namespace sdl

using namespace sdl;

uint8_t GamepadState() {
    PumpIfDue();
    uint8_t bits = std::exchange(LatchedPad, 0);
    for (SDL_GameController* c : Controllers) bits |= ControllerBits(c);
    return bits;
}

// The running loop's key reads pump the queue; WaitEvent pumps its own.
bool FileDropPending() { return DroppedFile.has_value(); }

std::optional<std::string> TakeDroppedFile() { return std::exchange(DroppedFile, std::nullopt); }

}  // namespace tevra::host
