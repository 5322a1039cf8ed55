// The SDL host's key state under keyboard layouts other than US: letters
// follow the symbol the active layout gives a key; digits, Enter, space and
// the modifiers stay by position. Key events are posted to SDL as the X11
// driver delivers them: the key's position (scancode) with its layout symbol.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "host/Dialogs.h"
#include "host/Input.h"
#include "host/Window.h"

namespace tevra {
namespace {

void Post(SDL_Scancode code, SDL_Keycode symbol, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = symbol;
    SDL_PushEvent(&e);
}

// Reads KeyDown(key) until it holds, for at most two seconds.
bool SeenDown(int key) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (host::KeyDown(key)) return true;
        SDL_Delay(1);
    }
    return false;
}

// Reads KeyDown(key) until it no longer holds, for at most two seconds.
bool SeenUp(int key) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!host::KeyDown(key)) return true;
        SDL_Delay(1);
    }
    return false;
}

// A key press, then a tap of Tab as a marker: once Tab has gone down and up
// again, every event before it has been taken.
void Press(SDL_Scancode code, SDL_Keycode symbol) {
    Post(code, symbol, true);
    Post(SDL_SCANCODE_TAB, SDLK_TAB, true);
    ASSERT_TRUE(SeenDown(host::vk::Tab));
    Post(SDL_SCANCODE_TAB, SDLK_TAB, false);
    ASSERT_TRUE(SeenUp(host::vk::Tab));
}

TEST(SdlKeyLayout, LettersByTheLayoutsSymbolOtherKeysByPosition) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    ASSERT_TRUE(host::OpenMainWindow("Tevra", {}, why)) << why;

    const struct {
        const char* name;
        SDL_Scancode code;
        SDL_Keycode symbol;
        int key;        // what the Spectrum must see, 0 for nothing
        int notKey;     // what it must not see
    } cases[] = {
        {"German Z, where US has Y", SDL_SCANCODE_Y, SDLK_z, 'Z', 'Y'},
        {"German Y, where US has Z", SDL_SCANCODE_Z, SDLK_y, 'Y', 'Z'},
        {"French A, where US has Q", SDL_SCANCODE_Q, SDLK_a, 'A', 'Q'},
        {"French M, on the US semicolon key", SDL_SCANCODE_SEMICOLON, SDLK_m, 'M', 0},
        {"French comma, where US has M: no letter", SDL_SCANCODE_M, SDLK_COMMA, 0, 'M'},
        {"French digit row, & unshifted: the digit 1", SDL_SCANCODE_1, SDLK_AMPERSAND, '1', 0},
        {"Cyrillic letter: the letter of the position", SDL_SCANCODE_F, 0x430, 'F', 0},
        {"Enter by position", SDL_SCANCODE_RETURN, SDLK_RETURN, host::vk::Return, 0},
        {"Space by position", SDL_SCANCODE_SPACE, SDLK_SPACE, host::vk::Space, 0},
        {"Shift by position", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, host::vk::Shift, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.code, c.symbol);
        if (c.key != 0) {
            EXPECT_TRUE(host::KeyDown(c.key));
        }
        if (c.notKey != 0) {
            EXPECT_FALSE(host::KeyDown(c.notKey));
        }
        Post(c.code, c.symbol, false);
    }

    // Held across a change of layout, the key lets go of what it pressed.
    Post(SDL_SCANCODE_Y, SDLK_z, true);
    ASSERT_TRUE(SeenDown('Z'));

    Post(SDL_SCANCODE_Y, SDLK_y, false);
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_FALSE(host::KeyDown('Z')) << "released";
    EXPECT_FALSE(host::KeyDown('Y'));

    // The Return that closes a message box, still held when the emulation
    // reads the keys: the dialog's key, not the Spectrum's.
    Post(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    host::MessageBox("Un messaggio");
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_FALSE(host::KeyDown(host::vk::Return)) << "held since the dialog";
    Post(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_TRUE(host::KeyDown(host::vk::Return)) << "pressed anew";
    Post(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
}

}  // namespace
}  // namespace tevra
