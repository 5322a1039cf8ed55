// The SDL host's game controllers, with SDL's virtual joystick standing in
// for a pad: plugged in while the program runs, its d-pad, left stick and
// face buttons reach the chosen joystick interface exactly as the arrow
// keys and fire keys do; unplugged, it leaves nothing pressed. Also the
// window's other additions: files dropped onto it, F11 and Esc.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <functional>
#include <string>

#include "core/Options.h"
#include "core/Ports.h"
#include "host/Input.h"
#include "host/Window.h"
#include "machine/Keyboard.h"

namespace tevra {
namespace {

// Polls until `done` holds, letting SDL's queue be pumped; false after the
// deadline.
bool PollUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        SDL_Delay(1);
    }
    return false;
}

class SdlPadAndDropTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL drops a pad's input while none of the program's windows has
        // the focus, and the dummy driver's window never gets it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        std::string why;
        opened_ = host::OpenMainWindow("Tevra", {}, why);
        why_ = why;
    }
    static void TearDownTestSuite() { host::CloseMainWindow(); }

    void SetUp() override {
        ASSERT_TRUE(opened_) << why_;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = "Tevra test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index_)) << "SDL gives the virtual pad a controller mapping";
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        // Let the host see the pad go before the next test plugs one in.
        PollUntil([] { return host::GamepadState() == 0; });
    }

public:
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
    void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
protected:
    // The state once it has settled on `want` (a latched press reads once
    // more after its release).
    bool StateBecomes(uint8_t want) {
        return PollUntil([&] { return host::GamepadState() == want; });
    }

    static inline bool opened_ = false;
    static inline std::string why_;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlPadAndDropTest, DpadStickAndFaceButtonsGiveTheJoystickBits) {
    using namespace host::pad;
    const struct {
        const char* what;
        std::function<void(SdlPadAndDropTest&, bool)> act;
        uint8_t bits;
    } cases[] = {
        {"d-pad right", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, on); }, Right},
        {"d-pad left", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, on); }, Left},
        {"d-pad down", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, on); }, Down},
        {"d-pad up", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, on); }, Up},
        {"A", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_A, on); }, Fire},
        {"B", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_B, on); }, Fire},
        {"X", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_X, on); }, Fire},
        {"Y", [](auto& t, bool on) { t.Button(SDL_CONTROLLER_BUTTON_Y, on); }, Fire},
        {"stick right", [](auto& t, bool on) { t.Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 20000 : 0); }, Right},
        {"stick left", [](auto& t, bool on) { t.Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? -20000 : 0); }, Left},
        {"stick down", [](auto& t, bool on) { t.Axis(SDL_CONTROLLER_AXIS_LEFTY, on ? 20000 : 0); }, Down},
        {"stick up", [](auto& t, bool on) { t.Axis(SDL_CONTROLLER_AXIS_LEFTY, on ? -32768 : 0); }, Up},
        {"stick up and right",
         [](auto& t, bool on) {
             t.Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 30000 : 0);
             t.Axis(SDL_CONTROLLER_AXIS_LEFTY, on ? -30000 : 0);
         },
         Up | Right},
        // These two press nothing: the d-pad pressed after them shows once
        // they have been seen, and shows alone.
        {"stick inside the dead zone",
         [](auto& t, bool on) {
             t.Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 6000 : 0);
             t.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, on);
         },
         Down},
        {"start is no fire",
         [](auto& t, bool on) {
             t.Button(SDL_CONTROLLER_BUTTON_START, on);
             t.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, on);
         },
         Down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(*this, true);
        EXPECT_TRUE(StateBecomes(c.bits));
        EXPECT_EQ(host::GamepadState(), c.bits) << "and stays";
        c.act(*this, false);
        EXPECT_TRUE(StateBecomes(0));
    }
}

// Through the keyboard scan: the pad gives the rows and the Kempston byte
// the arrow keys and Tab give.
TEST_F(SdlPadAndDropTest, MovesEachJoystickAsTheArrowKeysDo) {
    const struct {
        int joystick;
        uint8_t kempston;
        uint8_t row3, row4;
    } cases[] = {
        {1, 0x18, 0xFF, 0xFF},  // Kempston: up and fire
        {2, 0x00, 0xFF, 0xF6},  // Cursor: 7 and 0
        {3, 0x00, 0xFF, 0xFC},  // Sinclair: 9 and 0
        {0, 0x00, 0xFF, 0xFF},  // none: nothing
    };
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(StateBecomes(host::pad::Up | host::pad::Fire));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joystick);
        Options.joystick = c.joystick;
        EXPECT_TRUE(PollUntil([&] {
            ScanHostKeys();
            return KempstonState == c.kempston && KeyboardMatrix[3] == c.row3 && KeyboardMatrix[4] == c.row4;
        })) << "Kempston " << int(KempstonState) << ", row 3 " << int(KeyboardMatrix[3]) << ", row 4 "
            << int(KeyboardMatrix[4]);
    }
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    Button(SDL_CONTROLLER_BUTTON_A, false);
}

// Unplugged while pressed: nothing stays pressed; plugged in again: it works.
TEST_F(SdlPadAndDropTest, UnplugAndPlugInAgainWhileRunning) {
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_TRUE(StateBecomes(host::pad::Left));
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError();
    index_ = -1;
    EXPECT_TRUE(StateBecomes(0));

    SetUp();
    Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(StateBecomes(host::pad::Fire));
    Button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_TRUE(StateBecomes(0));
}

// The window's own events while the emulation is paused: a dropped file,
// F11 and Esc reach the application; other keys do not.
TEST_F(SdlPadAndDropTest, DropF11AndEscReachThePausedWindow) {
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto key = [&](SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        push(e);
        e.type = SDL_KEYUP;
        push(e);
    };
    auto next = [] {
        // Paints come first after the window shows; skip them.
        for (int i = 0; i < 20; ++i) {
            const host::Event e = host::WaitEvent();
            if (e.kind != host::EventKind::Paint) return e;
        }
        return host::Event{host::EventKind::Paint};
    };

    key(SDL_SCANCODE_A);  // no event of its own
    key(SDL_SCANCODE_F11);
    host::Event e = next();
    EXPECT_EQ(e.kind, host::EventKind::Key);
    EXPECT_EQ(e.id, host::vk::F11);
    key(SDL_SCANCODE_ESCAPE);
    e = next();
    EXPECT_EQ(e.kind, host::EventKind::Key);
    EXPECT_EQ(e.id, host::vk::Escape);

    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    const char* path = "/tmp/gioco.tap";
    drop.drop.file = static_cast<char*>(SDL_malloc(std::strlen(path) + 1));
    std::strcpy(drop.drop.file, path);
    push(drop);
    EXPECT_EQ(next().kind, host::EventKind::FileDropped);
    EXPECT_EQ(host::TakeDroppedFile(), std::optional<std::string>(path));
    EXPECT_FALSE(host::FileDropPending());
}

}  // namespace
}  // namespace tevra
