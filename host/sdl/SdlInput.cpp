// Keyboard and mouse state for the running emulation, the main window's
// pending messages, the event pump and the counter.
//
// The emulation asks for key state many times per frame and dispatches
// nothing itself, so the host pumps SDL's queue inside those queries (at
// most once per PumpInterval) and keeps its own picture of the keys: held
// keys by their virtual-key codes, plus a latch per key that remembers a
// press until the next query has seen it, so a tap shorter than a frame
// still counts once.
#include <array>

#include "host/Input.h"
#include "host/Time.h"
#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace sdl {

std::deque<MouseMessage> MouseMessages;
std::deque<KeyMessage> KeyMessages;
std::deque<SDL_Event> GuiEvents;

namespace {

constexpr size_t GuiEventLimit = 1024;

// The counter's raw frequency, read once.
uint64_t CounterHz = 0;
Uint64 PumpIntervalTicks = 0;  // about 5 ms of the raw counter
Uint64 LastPump = 0;
// A discard just before a button query: the query must not pump, or a click
// that arrived in between would pause the emulation and then, not having
// been discarded, start it again from WaitEvent.
Uint64 LastMouseDiscard = 0;

std::array<bool, SDL_NUM_SCANCODES> ScancodeDown{};
std::array<uint8_t, SDL_NUM_SCANCODES> ScancodeKey{};  // the virtual key each held key pressed
std::array<uint8_t, 256> KeysHeld{};  // physical keys holding each virtual key
std::array<bool, 256> KeysLatched{};
std::array<bool, 3> ButtonsHeld{};
std::array<bool, 3> ButtonsLatched{};
std::array<bool, 3> ButtonDownWentToGui{};  // the press was the menu bar's

int VirtualKeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return vk::F1 + (code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return 0x61 + (code - SDL_SCANCODE_KP_1);
    switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_ESCAPE: return vk::Escape;
    case SDL_SCANCODE_BACKSPACE: return vk::Back;
    case SDL_SCANCODE_TAB: return vk::Tab;
    case SDL_SCANCODE_SPACE: return vk::Space;
    case SDL_SCANCODE_CAPSLOCK: return vk::Capital;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return vk::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return vk::Control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return vk::Menu;
    case SDL_SCANCODE_LEFT: return vk::Left;
    case SDL_SCANCODE_UP: return vk::Up;
    case SDL_SCANCODE_RIGHT: return vk::Right;
    case SDL_SCANCODE_DOWN: return vk::Down;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_PAUSE: return 0x13;
    default: return 0;
    }
}

// The virtual key of a key as the active layout labels it. Letters follow
// the layout's symbol, so that a German or French keyboard types the letters
// its keys show; the other keys (digits, Enter, space, the modifiers...) stay
// where they are. A letter key whose symbol is not a Latin letter either
// shows something else (AZERTY's comma where US has M: no letter) or
// belongs to a non-Latin alphabet, which keeps the letter of its position.
int LayoutVirtualKeyOf(SDL_Scancode code, SDL_Keycode symbol) {
    const bool digitRow = code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0;
    if (symbol >= SDLK_a && symbol <= SDLK_z && !digitRow) return 'A' + (symbol - SDLK_a);
    const bool letterKey = code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z;
    if (letterKey && symbol >= 0 && symbol < 0x80) return 0;
    return VirtualKeyOf(code);
}

int ButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

template <typename T>
void PushBounded(std::deque<T>& queue, const T& item, size_t limit) {
    if (queue.size() >= limit) queue.pop_front();
    queue.push_back(item);
}

void ToGui(const SDL_Event& e) {
    // Consecutive moves say nothing the last one does not.
    if (e.type == SDL_MOUSEMOTION && !GuiEvents.empty() && GuiEvents.back().type == SDL_MOUSEMOTION) {
        GuiEvents.back() = e;
        return;
    }
    PushBounded(GuiEvents, e, GuiEventLimit);
}

void OnKey(const SDL_Event& e, PumpMode mode) {
    const SDL_Scancode code = e.key.keysym.scancode;
    const bool down = e.type == SDL_KEYDOWN;
    int key = LayoutVirtualKeyOf(code, e.key.keysym.sym);
    // A release lets go of what the press took, even if the layout changed
    // in between.
    if (!down && code < SDL_NUM_SCANCODES && ScancodeDown[code]) key = ScancodeKey[code];
    if (key != 0 && code < SDL_NUM_SCANCODES && e.key.repeat == 0) {
        // A key pressed while a dialog has the keyboard is the dialog's: the
        // Return that closes a file chooser, still held when the emulation
        // resumes, must not reach the Spectrum as ENTER.
        if (down && !ScancodeDown[code] && mode != PumpMode::Modal) {
            ScancodeDown[code] = true;
            ScancodeKey[code] = static_cast<uint8_t>(key);
            ++KeysHeld[key];
        } else if (!down && ScancodeDown[code]) {
            ScancodeDown[code] = false;
            if (KeysHeld[key] > 0) --KeysHeld[key];
        }
        if (down && mode == PumpMode::Running) KeysLatched[key] = true;
    }
    // A modal window takes the keys; otherwise they are the main window's.
    if (key != 0 && mode != PumpMode::Modal) PushBounded(KeyMessages, KeyMessage{key, down}, PendingMessageLimit);
    // ImGui needs every release (a key pressed in a dialog may come up while
    // the emulation runs) but presses only while it has the input.
    if (mode != PumpMode::Running || !down) ToGui(e);
}

void OnButton(const SDL_Event& e, PumpMode mode) {
    const int b = ButtonIndex(e.button.button);
    if (b < 0) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    ButtonsHeld[b] = down;
    if (down && mode == PumpMode::Running) ButtonsLatched[b] = true;

    if (mode == PumpMode::Modal) {
        ToGui(e);
        return;
    }
    if (down) {
        // The menu bar is the window's own: a press there (or anywhere while
        // one of its menus is open) goes to the menu, even when it arrives
        // while the emulation runs, so the menu opens once it pauses.
        const bool menu = e.button.y < Main.menuHeight * Main.scale || (mode == PumpMode::Waiting && Main.menuOpen);
        ButtonDownWentToGui[b] = menu;
        if (menu) {
            ToGui(e);
            return;
        }
    } else if (ButtonDownWentToGui[b]) {
        ButtonDownWentToGui[b] = false;
        ToGui(e);
        return;
    }
    PushBounded(MouseMessages, MouseMessage{b, down}, PendingMessageLimit);
    if (!down) ToGui(e);  // keeps ImGui's idea of the button right
}

void OnWindowEvent(const SDL_Event& e) {
    if (e.window.windowID != Main.windowId) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        if (Main.shown) Main.paintPending = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseAllInput(); break;
    case SDL_WINDOWEVENT_CLOSE: Main.closePending = true; break;
    default: break;
    }
}

// Sends one event to whatever keeps track of it: the close request, the
// window's state, the key and button bookkeeping, the game controllers, the
// dropped file, and ImGui's queue.
void RouteEvent(const SDL_Event& e, PumpMode mode) {
    switch (e.type) {
    case SDL_QUIT: Main.closePending = true; break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(e);
        ToGui(e);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e, mode); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnButton(e, mode); break;
    case SDL_MOUSEMOTION: ToGui(e); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION: OnGamepadEvent(e); break;
    case SDL_DROPFILE: OnDropFile(e); break;
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
        if (mode != PumpMode::Running) ToGui(e);
        break;
    default: break;
    }
}

void InitTiming() {
    if (CounterHz != 0) return;
    CounterHz = SDL_GetPerformanceFrequency();
    PumpIntervalTicks = CounterHz / 200;
}

}  // namespace

void PumpEvents(PumpMode mode) {
    InitTiming();
    SDL_PumpEvents();
    SDL_Event batch[64];
    for (;;) {
        const int n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) RouteEvent(batch[i], mode);
    }
    LastPump = SDL_GetPerformanceCounter();
}

void PumpIfDue() {
    InitTiming();
    if (SDL_GetPerformanceCounter() - LastPump >= PumpIntervalTicks) PumpEvents(PumpMode::Running);
}

bool WaitForEvents(PumpMode mode, int timeoutMs) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeoutMs)) return false;
    RouteEvent(e, mode);
    PumpEvents(mode);
    return true;
}

void ReleaseAllInput() {
    ScancodeDown.fill(false);
    KeysHeld.fill(0);
    ButtonsHeld.fill(false);
}

}  // namespace sdl

using namespace sdl;

bool KeyDown(int virtualKey) {
    PumpIfDue();
    const int k = virtualKey & 0xFF;
    const bool down = KeysHeld[k] != 0 || KeysLatched[k];
    KeysLatched[k] = false;
    return down;
}

bool MouseButtonDown(MouseButton button) {
    InitTiming();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now - LastMouseDiscard > PumpIntervalTicks / 4) PumpIfDue();
    const int b = static_cast<int>(button);
    bool down = ButtonsHeld[b] || ButtonsLatched[b];
    ButtonsLatched[b] = false;
    // A close asked for reads as a click on the close box: the running
    // emulation pauses and WaitEvent reports the close.
    if (button == MouseButton::Left && Main.closePending) down = true;
    return down;
}

void WaitKeyUp(int virtualKey) {
    const int k = virtualKey & 0xFF;
    while (KeysHeld[k] != 0 && Main.window) {
        SDL_Delay(2);
        PumpEvents(PumpMode::Running);
    }
    KeysLatched[k] = false;
}

void WaitMouseButtonUp(MouseButton button) {
    const int b = static_cast<int>(button);
    const Uint32 mask = button == MouseButton::Left ? SDL_BUTTON_LMASK : SDL_BUTTON_RMASK;
    while (ButtonsHeld[b] && Main.window) {
        SDL_Delay(2);
        PumpEvents(PumpMode::Running);
        // The pointer's own state settles it when a release never reaches
        // the window.
        if ((SDL_GetGlobalMouseState(nullptr, nullptr) & mask) == 0) ButtonsHeld[b] = false;
    }
    ButtonsLatched[b] = false;
}

void DiscardPendingMouseMessage() {
    PumpIfDue();
    if (!MouseMessages.empty()) MouseMessages.pop_front();
    LastMouseDiscard = SDL_GetPerformanceCounter();
}

void DiscardPendingKeyboardMessage() {
    if (!KeyMessages.empty()) KeyMessages.pop_front();
}

uint64_t ReadCounter() {
    const uint64_t c = SDL_GetPerformanceCounter();
    // Whole seconds and the rest apart, so that nothing overflows.
    constexpr uint64_t Nano = 1000000000u;
    if (CounterHz == Nano) return c / Nano * CounterFrequency + c % Nano * CounterFrequency / Nano;
    InitTiming();
    return c / CounterHz * CounterFrequency + c % CounterHz * CounterFrequency / CounterHz;
}

}  // namespace tevra::host
