// Shared state of the SDL host: the main window, its ImGui context, the
// input bookkeeping and the modal machinery. Only the files of host/sdl
// include this header (and with it SDL and Dear ImGui).
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Window.h"

namespace tevra::host::sdl {

// ---- who pumps the event queue ----
// Running: a state query of the running emulation (KeyDown, the waits...);
// key and button presses are latched, client-area clicks queue up as the
// main window's pending messages. Waiting: WaitEvent; a client-area click is
// the main window's. Modal: a message box, dialog or file chooser owns all
// input.
enum class PumpMode { Running, Waiting, Modal };

// Takes every event SDL has and routes it to what keeps track of it.
void PumpEvents(PumpMode mode);
// The same, at most once per PumpInterval: for the running emulation's
// frequent queries.
void PumpIfDue();
// Blocks until an event arrives or `timeoutMs` passes, then files all
// pending events; true when something arrived.
bool WaitForEvents(PumpMode mode, int timeoutMs);
// Forgets every held key and button (focus lost, window closed).
void ReleaseAllInput();

// Called at every frame the running emulation shows, drawn (true) or left
// as it was because the window shows it already (false); logs its time when
// TEVRA_FRAME_LOG names a file.
void NoteFramePresented(bool drawn);

// ---- the main window ----
struct Overlay {
    int x, y;
    std::string text;
    Colour colour;
    std::string font;
    int height;
};

enum class Scene { None, Window, FullScreen };

struct MainWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* gui = nullptr;
    Uint32 windowId = 0;
    bool shown = false;
    int menuHeight = 19;  // the menu bar's height, fixed once the fonts are loaded (logical units)
    // Window pixels per logical unit: 2 on a display the desktop scales by
    // 2. The application's sizes and positions are logical; the host alone
    // multiplies them, and draws fonts at the scaled size.
    int scale = 1;
    std::string title;
    std::vector<MenuItem> menu;
    std::map<int, bool> checks;
    std::map<int, bool> enabled;

    // What the window shows below the menu bar.
    Scene scene = Scene::None;
    SDL_Texture* picture = nullptr;  // the last presented picture, as colours
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<uint8_t> pictureIndexes;  // its palette indexes, for a palette change
    Rect target{0, 0, 0, 0};              // where it goes, client coordinates
    std::vector<Overlay> overlays;        // DrawText since the last picture
    unsigned long renders = 0;            // frames drawn into the window, of every kind
    Uint32 pixelFormat = SDL_PIXELFORMAT_ARGB8888;
    Uint32 palette[256] = {};
    Colour colours[256] = {};

    // Geometry. While full screen, or while a modal has widened the window,
    // the application still sees the rectangle it placed.
    bool fullScreen = false;
    bool enlarged = false;
    Rect logical{0, 0, 0, 0};  // outer rectangle as the application placed it
    bool cursorHidden = false;

    // WaitEvent's bookkeeping.
    bool paintPending = false;  // something has invalidated the window
    bool closePending = false;  // close box, SDL_QUIT or SIGTERM, not yet reported
    int chosenCommand = 0;      // a menu item picked in the last frame
    bool menuOpen = false;      // a menu of the bar was open in the last frame
    bool menuChanged = false;   // the last frame opened or closed a menu
    int modalDepth = 0;         // message boxes, dialogs and file choosers open
};
extern MainWindow Main;

// ---- pending messages of the main window ----
// What the running emulation throws away one at a time and WaitEvent reports
// otherwise: client-area button messages and key messages.
struct MouseMessage {
    int button;  // 0 left, 1 right, 2 middle
    bool down;
};
struct KeyMessage {
    int virtualKey;
    bool down;
};
extern std::deque<MouseMessage> MouseMessages;
extern std::deque<KeyMessage> KeyMessages;
constexpr size_t PendingMessageLimit = 256;

// ---- ImGui input ----
// Events wait here until the next ImGui frame takes them, so that a press
// and its release never fall into one frame and every click is seen.
extern std::deque<SDL_Event> GuiEvents;
// Keys that went down in the current ImGui frame, by scancode.
bool KeyPressedThisFrame(SDL_Scancode code, bool withRepeats = false);

// ---- frames ----
// One ImGui frame at a time. `interactive` frames take the queued input;
// the running emulation's presentation frames take none.
void BeginFrame(bool interactive);
void EndFrame();  // renders the picture, the ImGui output, and presents
bool InFrame();
// The current or last frame took queued input.
bool FrameTookInput();
// Draws the menu bar (choices land in Main.chosenCommand when `interactive`)
// and the DrawText overlays; called inside a frame.
void DrawMainContents(bool interactive);
// A complete non-interactive frame of the main window, presented at once.
void RenderMainNow();
// Shows the hidden window (and asks for its first paint).
void EnsureShown();
// The client-area rectangle of the window, in window pixels, for a rectangle
// in client coordinates; and the scale applied to text.
SDL_Rect ClientToWindow(const Rect& r);
float ClientScale();
// A length in logical units, in window pixels.
inline float Scaled(float logical) { return logical * static_cast<float>(Main.scale); }
// The desktop's scale factor: GDK_SCALE when set to a whole number, else
// Xft.dpi / 96 rounded, else 1.
int DesktopScale();
int WindowWidth();
int WindowHeight();

// ---- fonts ----
// The font for a family ("Courier", "Arial", "MS Sans Serif") at a height in
// window pixels (logical height times the scale). Fonts not loaded yet are added between frames; inside a frame the
// nearest loaded one stands in and the right one follows at the next frame.
ImFont* FontFor(const std::string& family, int height);
ImFont* DialogFont();
// Loads the fonts every run needs and makes the dialog font ImGui's default;
// with the ImGui context just made, before the first frame.
void LoadStartFonts();
// Loads the fonts asked for during the last frame; between frames.
void LoadWantedFonts();
// Forgets every font, with the ImGui context that held them.
void ForgetFonts();

// ---- menu bar ----
// Takes the initial check marks from the menu's items.
void SeedMenuChecks(const std::vector<MenuItem>& items);
// Draws the menu bar, unless the full-screen picture is shown; a choice
// lands in Main.chosenCommand when `interactive`. Inside a frame.
void DrawMenuBar(bool interactive);
// Removes the mnemonic marks: "&File" -> "File", "&&" -> "&".
std::string WithoutMnemonics(const std::string& text);

// ---- modal windows ----
// A message box, dialog or file chooser: an ImGui modal popup drawn over the
// main window. Levels nest: each draws inside the one below it.
struct ModalLevel {
    std::string title;
    int width = 0, height = 0;  // outer size in logical units; 0 = sized by its contents
    bool padded = true;          // ImGui's window padding, or client coordinates from the corner
    bool resizable = false;
    bool closeBox = false;
    std::function<void(bool top)> draw;  // the contents, inside the popup; input only when on top
    // Kept by the machinery:
    std::string name;            // unique ImGui name with the visible title
    bool opened = false;
    bool closeClicked = false;   // the popup's close button since the last look
    ImVec2 position{0, 0};
    bool placed = false;
};
// Runs frames with `level` on top of the stack until `afterFrame` returns
// true. `afterFrame` runs between frames, where nested modal loops and
// handlers are allowed.
void RunModal(ModalLevel& level, const std::function<bool()>& afterFrame);
// Inside a level's draw: the window needs at least this size (window pixels)
// to show the popup whole; the window grows between frames.
void NeedRoom(int right, int bottom);
// Between frames: grows the window as the last frame asked (true when it
// did), or gives it back the size the application gave it.
bool ApplyRoom();
void ReleaseRoom();
// Where a popup of this outer size goes: centred over the client area.
ImVec2 CentredPosition(int width, int height);
// A close asked for while a modal is open cancels it.
bool CloseRequested();

// The program's own name, the default caption of message boxes: the
// program file's name without its extension.
std::string ApplicationName();

// ---- sound ----
void CloseSound();

// ---- game controllers and dropped files (SdlGamepad.cpp) ----
// Starts SDL's controller support; controllers then arrive as events.
void OpenGamepads();
void CloseGamepads();
// Controllers plugged in and out, presses latched until the next read.
void OnGamepadEvent(const SDL_Event& e);
// Keeps the dropped file's path until the application takes it.
void OnDropFile(const SDL_Event& e);

}  // namespace tevra::host::sdl
