// The desktop's scale factor. Apart from the rest of the host because
// Xlib's header defines names (None, Window...) that the host uses.
#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

namespace tevra::host::sdl {

int DesktopScale() {
    // No desktop behind the dummy and offscreen drivers (tests): no scale.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0) return 1;
    // An explicit whole factor, as GTK programs take it, comes first.
    if (const char* env = SDL_getenv("GDK_SCALE"); env && *env) {
        char* end = nullptr;
        const long value = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && value >= 1 && value <= 8) return static_cast<int>(value);
    }
    // Then the desktop's font resolution, which X desktops publish as the
    // Xft.dpi resource (192 for a scale of 2). SDL 2.26 has no scale of its
    // own on X11, and the monitor's physical resolution is not what the
    // user chose.
    if (SDL_strcmp(driver, "x11") != 0) return 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int scale = 1;
    if (const char* dpi = XGetDefault(display, "Xft", "dpi")) {
        const double value = std::strtod(dpi, nullptr);
        if (value > 0) scale = std::clamp(static_cast<int>(value / 96 + 0.5), 1, 8);
    }
    XCloseDisplay(display);
    return scale;
}

}  // namespace tevra::host::sdl
