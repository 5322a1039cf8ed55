// The main window: opening and closing it, what reaches it while the
// emulation is stopped, its geometry and full screen, the pointer, icon,
// title and menu marks, the pictures and text it shows, and the simple beep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Resources.h"

namespace tevra::host {

struct Rect {
    int x, y, width, height;
};
struct Size {
    int width, height;
};

// ---- opening and events ----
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

// ---- geometry ----
// The window manager draws the frame and the caption, so their metrics are
// 0; the menu bar's height is the host's own.
struct Metrics {
    int frameWidth, frameHeight, captionHeight, menuHeight;
};
Metrics SystemMetrics();
Size ScreenSize();
Rect WindowRect();  // outer rectangle, screen coordinates
// Places and shows the window by its outer rectangle.
void PlaceWindow(int x, int y, int width, int height);
bool WindowMinimised();
// Sets the client-area size of the main window, keeping its position.
void SetClientSize(int width, int height);

// Full screen: the 640 x 480 picture letterboxed on the whole display.
bool SetFullScreen(bool on);
void ShowCursor();
void HideCursor();

// ---- caption, icon, beep ----
void SetWindowTitle(const std::string& title);
// The main window's icon, as the window manager shows it.
void SetWindowIcon(const RgbPicture& picture);
void Beep();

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

}  // namespace tevra::host
