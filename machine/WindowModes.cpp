#include "machine/WindowModes.h"

#include "core/Options.h"
#include "host/Window.h"
#include "machine/PausedPicture.h"
#include "machine/Palette.h"

namespace tevra {

bool FullScreenStarted = false;
void (*FullScreenRefused)() = nullptr;

namespace {

// The window's size when full screen was last entered from a window.
bool DoubledBeforeFullScreen = false;

void ReportFullScreenRefused() {
    if (FullScreenRefused) FullScreenRefused();
}

// Lays the window over the whole display: frame and caption above and left
// of the screen's edges, the menu bar at the top, the client area below it.
void PlaceOverScreen() {
    const host::Metrics m = host::SystemMetrics();
    host::PlaceWindow(-m.frameWidth, -(m.frameHeight + m.captionHeight), 2 * m.frameWidth + 640,
                      2 * m.frameHeight + m.captionHeight + m.menuHeight + 481);
}

// Back from full screen to a window. False when the host refused; the mode
// counts as given back all the same.
bool LeaveFullScreen() {
    if (FullScreenStarted) {
        const bool left = host::SetFullScreen(false);
        FullScreenStarted = false;
        if (!left) {
            ReportFullScreenRefused();
            return false;
        }
    }
    Options.fullScreen = 0;
    // The running full-screen loop hides the pointer at every frame.
    host::ShowCursor();
    return true;
}

}  // namespace

host::Size OuterSize(int clientWidth, int clientHeight) {
    const host::Metrics m = host::SystemMetrics();
    return {clientWidth + 2 * m.frameWidth, clientHeight + 2 * m.frameHeight + m.captionHeight + m.menuHeight};
}

bool StartFullScreen() {
    if (FullScreenStarted) return true;
    if (!host::SetFullScreen(true)) {
        ReportFullScreenRefused();
        return false;
    }
    FullScreenStarted = true;
    return true;
}

void EnterFullScreen() {
    if (!FullScreenStarted) DoubledBeforeFullScreen = Options.windowWidth == 640;
    Options.fullScreen = 1;
    OptionsChanged(OptionGroup::WindowSize);
    if (!StartFullScreen()) return;
    FillFullScreenEntries();
    Options.windowWidth = 640;
    Options.windowHeight = 480;
    PlaceOverScreen();
}

void ChooseWindowSize(bool doubled) {
    Options.windowWidth = doubled ? 640 : 320;
    Options.windowHeight = doubled ? 480 : 240;
    const host::Size outer = OuterSize(Options.windowWidth, Options.windowHeight);
    if (Options.fullScreen == 1) {
        if (!LeaveFullScreen()) return;
        const host::Size screen = host::ScreenSize();
        const int x = screen.width / 2 - Options.windowWidth / 2;
        const int y = screen.height / 2 - Options.windowHeight / 2 - (doubled ? 20 : 0);
        host::PlaceWindow(x, y, outer.width, outer.height);
    } else {
        const host::Rect now = host::WindowRect();
        host::PlaceWindow(now.x, now.y, outer.width, outer.height);
    }
    PaintWindow();
    OptionsChanged(OptionGroup::WindowSize);
}

void SwitchFullScreen() {
    if (Options.fullScreen == 1)
        ChooseWindowSize(DoubledBeforeFullScreen);
    else
        EnterFullScreen();
}

void LeaveFullScreenByKey() {
    if (Options.fullScreen == 1) ChooseWindowSize(DoubledBeforeFullScreen);
}

void ReleaseFullScreen() {
    if (!FullScreenStarted) return;
    host::SetFullScreen(false);
    FullScreenStarted = false;
}

void PlaceStartWindow() {
    const host::Size outer = OuterSize(Options.windowWidth, Options.windowHeight);
    const host::Size screen = host::ScreenSize();
    host::PlaceWindow(screen.width / 2 - Options.windowWidth / 2,
                      screen.height / 2 - Options.windowHeight / 2 - 20, outer.width, outer.height);
}

void PaintWindow() {
    // The full-screen window is exactly as wide as the 2:1 one, so this does
    // not repeat once full screen has been entered.
    const host::Rect window = host::WindowRect();
    const host::Metrics m = host::SystemMetrics();
    if (320 + 2 * m.frameWidth < window.width && window.width != 640 + 2 * m.frameWidth) EnterFullScreen();
    if (host::WindowMinimised()) return;
    PaintMachine();
}

}  // namespace tevra
