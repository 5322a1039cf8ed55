// Platform services the emulation calls. Two implementations exist: the SDL
// one for the program (host/sdl) and a scriptable one that tests link
// instead (host/test). Nothing here is called per instruction except the
// speaker gate, and only in the modes that drive the speaker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/Resources.h"

namespace tevra {

// The host's speaker gate: on or off. Stands in for the PC speaker's gate bits.
// `moment` is when the change happens on the emulation's own schedule, in
// counter ticks (see SpeakerMoment): the speaker plays the changes at their
// moments, so its pitch is the emulated one however the host runs the loop.
// Every call, a change or not, also tells the speaker that the emulation has
// reached `moment`.
void SpeakerGate(bool on, uint64_t moment);

namespace host {

// ---- keyboard and mouse ----
// Keys are named by the classic virtual-key codes (letters and digits are
// their upper-case ASCII codes). A key pressed and released between two
// queries still reads as down once, so that no keystroke is lost.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Capital = 0x14, Escape = 0x1B, Space = 0x20, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
              F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77, F9 = 0x78,
              F11 = 0x7A, F12 = 0x7B;
}

bool KeyDown(int virtualKey);

enum class MouseButton { Left, Right };
// A close asked for while the emulation runs (the close box, or the system
// ending the program) reads as the left button down, as a click on the close
// box would be, so the running loop pauses; WaitEvent then reports the close.
bool MouseButtonDown(MouseButton button);

// Wait until the key or button is up, keeping the window alive meanwhile,
// and forget a press latched before, so that it does not act twice.
void WaitKeyUp(int virtualKey);
void WaitMouseButtonUp(MouseButton button);

// Throws away one pending mouse message and one pending keyboard message of
// the main window, as the running emulation does once per frame.
void DiscardPendingMouseMessage();
void DiscardPendingKeyboardMessage();

// ---- game controllers ----
// The directions and fire of every game controller plugged in, merged, in
// the bit order of the Kempston interface: bit 0 right, 1 left, 2 down,
// 3 up, 4 fire. Read once per frame; 0 when no controller is plugged in.
namespace pad {
constexpr uint8_t Right = 0x01, Left = 0x02, Down = 0x04, Up = 0x08, Fire = 0x10;
}
uint8_t GamepadState();

// ---- files dropped onto the window ----
// A file dropped onto the main window waits here until it is taken; a later
// drop replaces one not yet taken.
bool FileDropPending();
std::optional<std::string> TakeDroppedFile();

// ---- time ----
// The high-resolution counter, 1,193,182 ticks per second.
constexpr uint64_t CounterFrequency = 1193182;
uint64_t ReadCounter();
// Returns once ReadCounter() has reached `counter`, having slept through
// most of the wait: the thread sleeps until shortly before, then polls the
// counter for the rest. Returns at once when the time has already come.
void SleepUntil(uint64_t counter);

// ---- messages and window ----
enum class Buttons { Ok, OkCancel };
enum class Answer { Ok, Cancel };
// A message box. No caption means the application's name.
Answer MessageBox(const std::string& text, const std::optional<std::string>& caption = std::nullopt,
                  Buttons buttons = Buttons::Ok);
void Beep();
void SetWindowTitle(const std::string& title);

struct Rect {
    int x, y, width, height;
};

// ---- the main window ----
// Starts the platform and opens the main window (hidden until the first
// placement), with this menu bar. Returns false when no display can be used;
// `why` then says what failed.
bool OpenMainWindow(const std::string& title, const std::vector<MenuItem>& menu, std::string& why);
void CloseMainWindow();

// What reaches the main window while the emulation is stopped.
enum class EventKind {
    Paint,           // the window must be drawn (always once, after it first shows)
    LeftButtonDown,  // a left click in the client area
    Command,         // a menu command, after the menu has closed (id)
    Close,           // the close box, or the system asking the program to end
    Help,            // F1
    Key,             // F11 or Escape, outside a menu (id: the virtual key)
    FileDropped,     // a file was dropped onto the window (TakeDroppedFile)
};
struct Event {
    EventKind kind;
    int id = 0;
};
// Waits, idle, for the next event.
Event WaitEvent();

// Window geometry. The window manager draws the frame and the caption, so
// their metrics are 0; the menu bar's height is the host's own.
struct Metrics {
    int frameWidth, frameHeight, captionHeight, menuHeight;
};
Metrics SystemMetrics();
struct Size {
    int width, height;
};
Size ScreenSize();
Rect WindowRect();  // outer rectangle, screen coordinates
// Places and shows the window by its outer rectangle.
void PlaceWindow(int x, int y, int width, int height);
bool WindowMinimised();

// Full screen: the 640 x 480 picture letterboxed on the whole display.
bool SetFullScreen(bool on);
void ShowCursor();
// The main window's icon, as the window manager shows it.
void SetWindowIcon(const RgbPicture& picture);

// ---- file dialogs ----
struct FileDialog {
    std::string title;
    std::string filterName;        // e.g. "Immagine (*.SCR)"
    std::string pattern;           // e.g. "*.scr"
    std::string defaultExtension;  // added when the typed name has none, e.g. "SCR"
    bool mustExist = false;
};
// The chosen path (at most 500 characters), or nothing when cancelled.
std::optional<std::string> ChooseOpenFile(const FileDialog& dialog);
std::optional<std::string> ChooseSaveFile(const FileDialog& dialog);

// ---- modal dialogs ----
// Runs the dialog until the handler asks to close it. `data` holds what the
// controls show on entry and what the user entered on return.
void RunDialog(const DialogResource& dialog, DialogData& data, const DialogHandler& handler);

// ---- menu ----
// Check marks and enabled state of the main menu's items, by command id.
void SetMenuCheck(int id, bool checked);
bool MenuChecked(int id);
void EnableMenuItem(int id, bool enabled);

// ---- pictures ----
struct Colour {
    uint8_t red, green, blue;
};
// The colours of the 8-bit pictures presented below.
void SetPictureColours(const Colour (&colours)[256]);

// Copies (same size) or stretches the source rectangle of an 8-bit picture
// to the rectangle of the window's client area.
void PresentPicture(const uint8_t* pixels, int pitch, Rect source, Rect target);

// Shows the 640 x 480 full-screen picture.
void PresentFullScreen(const uint8_t* pixels);

// Writes text over the last presented picture, in client coordinates; the
// font is named by its family ("Courier", "Arial") and pixel height.
void DrawText(int x, int y, const std::string& text, Colour colour, const std::string& font, int height);

// Sets the client-area size of the main window, keeping its position.
void SetClientSize(int width, int height);
void HideCursor();

// ---- sound playback ----
// A looping playback buffer of 8-bit unsigned mono samples. Opening reports
// which of its three steps failed.
enum class SoundOpen { Ok, DeviceFailed, CooperationFailed, BufferFailed };
SoundOpen OpenPlayback(int samplesPerSecond, uint32_t bytes);
bool PlaybackOpen();
// Lock returns the writable region, or nullptr; regions never wrap.
uint8_t* PlaybackLock(uint32_t offset, uint32_t length);
void PlaybackUnlock(uint32_t offset, uint32_t length);
void PlaybackPlay();  // looping, from the current position
void PlaybackStop();  // contents kept
void PlaybackSetPosition(uint32_t offset);
// Where the player is reading the buffer now, 0 to size - 1: the offset of
// the sample being handed to the sound device, following the device's own
// clock. 0 when no buffer is open.
uint32_t PlaybackPosition();
void ReleasePlayback();

// ---- sound capture ----
// A looping capture buffer of 8-bit unsigned mono samples that the input
// device records into on its own, round and round. Opening reports which of
// its two steps failed: the device, or the buffer in this format.
enum class CaptureOpen { Ok, DeviceFailed, BufferFailed };
CaptureOpen OpenCapture(int samplesPerSecond, uint32_t bytes);
// Starts (or keeps) the recording; false when it cannot run.
bool CaptureStart();
// The offset up to which the device has recorded.
uint32_t CapturePosition();
// Lock returns the readable region, or nullptr; regions never wrap.
const uint8_t* CaptureLock(uint32_t offset, uint32_t length);
void CaptureUnlock(uint32_t offset, uint32_t length);
// Ends the recording and frees the buffer; nothing when none is open.
void ReleaseCapture();

}  // namespace host
}  // namespace tevra
