// Pictures, text and the geometry of the main window.
#include <algorithm>
#include <cstring>

#include "host/sdl/SdlHost.h"

namespace tevra::host {

namespace sdl {
namespace {

// The texture of the picture, made anew when the size changes.
bool PictureTexture(int width, int height) {
    if (Main.picture && Main.pictureWidth == width && Main.pictureHeight == height) return true;
    if (Main.picture) SDL_DestroyTexture(Main.picture);
    Main.picture = SDL_CreateTexture(Main.renderer, Main.pixelFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!Main.picture) {
        Main.pictureWidth = Main.pictureHeight = 0;
        return false;
    }
    SDL_SetTextureBlendMode(Main.picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(Main.picture, SDL_ScaleModeNearest);
    Main.pictureWidth = width;
    Main.pictureHeight = height;
    return true;
}

// Palette indexes to colours. SDL_ConvertPixels does not take 8-bit
// indexed pixels, so the host looks each one up itself.
void ConvertPicture() {
    if (!Main.picture) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Main.picture, nullptr, &pixels, &pitch) != 0) return;
    const int w = Main.pictureWidth, h = Main.pictureHeight;
    const uint8_t* from = Main.pictureIndexes.data();
    for (int row = 0; row < h; ++row) {
        auto* to = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch);
        for (int x = 0; x < w; ++x) to[x] = Main.palette[from[x]];
        from += w;
    }
    SDL_UnlockTexture(Main.picture);
}

void ShowPicture(const uint8_t* pixels, int pitch, int x, int y, int width, int height, Scene scene) {
    if (width <= 0 || height <= 0 || !PictureTexture(width, height)) return;
    Main.pictureIndexes.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(Main.pictureIndexes.data() + static_cast<size_t>(row) * width,
                    pixels + static_cast<ptrdiff_t>(y + row) * pitch + x, static_cast<size_t>(width));
    ConvertPicture();
    Main.scene = scene;
    Main.overlays.clear();
    // The window now shows what a paint would have drawn.
    Main.paintPending = false;
}

// What the last frame of the running emulation drew into the window, so
// that a frame identical to it is not converted, drawn and presented again.
// On the idle screen only the flashing cursor changes, a few times a second.
struct LastFrame {
    bool valid = false;
    unsigned long render = 0;  // Main.renders after it was drawn
    Scene scene = Scene::None;
    Rect target{0, 0, 0, 0};
    int windowWidth = 0, windowHeight = 0;
};
LastFrame Last;

// True when the window shows this picture already: drawn by the last frame,
// nothing drawn over it since, no repaint asked for, the window the same
// size, and the same palette indexes.
bool AlreadyShown(const uint8_t* pixels, int pitch, Rect source, Rect target, Scene scene) {
    if (!Last.valid || Main.paintPending || Main.renders != Last.render || Main.scene != scene ||
        !Main.overlays.empty() || Main.pictureWidth != source.width || Main.pictureHeight != source.height ||
        target.x != Last.target.x || target.y != Last.target.y || target.width != Last.target.width ||
        target.height != Last.target.height || WindowWidth() != Last.windowWidth ||
        WindowHeight() != Last.windowHeight)
        return false;
    const uint8_t* shown = Main.pictureIndexes.data();
    for (int row = 0; row < source.height; ++row, shown += source.width)
        if (std::memcmp(shown, pixels + static_cast<ptrdiff_t>(source.y + row) * pitch + source.x,
                        static_cast<size_t>(source.width)) != 0)
            return false;
    return true;
}

// Shows a frame of the running emulation unless the window shows it already.
void PresentFrame(const uint8_t* pixels, int pitch, Rect source, Rect target, Scene scene) {
    PumpIfDue();
    if (AlreadyShown(pixels, pitch, source, target, scene)) {
        NoteFramePresented(false);
        return;
    }
    ShowPicture(pixels, pitch, source.x, source.y, source.width, source.height, scene);
    Main.target = target;
    RenderMainNow();
    Last = {true, Main.renders, scene, target, WindowWidth(), WindowHeight()};
    NoteFramePresented(true);
}

SDL_Rect DisplayBounds() {
    SDL_Rect bounds{0, 0, 1024, 768};
    const int display = Main.window ? std::max(0, SDL_GetWindowDisplayIndex(Main.window)) : 0;
    SDL_GetDisplayBounds(display, &bounds);
    return bounds;
}

}  // namespace
}  // namespace sdl

using namespace sdl;

void SetPictureColours(const Colour (&colours)[256]) {
    std::copy(colours, colours + 256, Main.colours);
    SDL_PixelFormat* format = SDL_AllocFormat(Main.pixelFormat);
    for (int i = 0; i < 256; ++i)
        Main.palette[i] = format ? SDL_MapRGB(format, colours[i].red, colours[i].green, colours[i].blue)
                                 : 0xFF000000u | colours[i].red << 16 | colours[i].green << 8 | colours[i].blue;
    if (format) SDL_FreeFormat(format);
    if (!Main.pictureIndexes.empty()) ConvertPicture();
    Last.valid = false;
}

void PresentPicture(const uint8_t* pixels, int pitch, Rect source, Rect target) {
    if (!Main.window) return;
    PresentFrame(pixels, pitch, source, target, Scene::Window);
}

void PresentFullScreen(const uint8_t* pixels) {
    if (!Main.window) return;
    PresentFrame(pixels, 640, {0, 0, 640, 480}, Main.target, Scene::FullScreen);
}

void DrawText(int x, int y, const std::string& text, Colour colour, const std::string& font, int height) {
    if (!Main.window) return;
    FontFor(font, height);  // loaded now, between frames
    Main.overlays.push_back({x, y, text, colour, font, height});
    RenderMainNow();
}

void SetClientSize(int width, int height) {
    if (!Main.window) return;
    Main.logical.width = width;
    Main.logical.height = height + Main.menuHeight;
    // Full screen, or widened for a dialog: the size applies when that ends.
    if (Main.fullScreen || Main.enlarged) return;
    SDL_SetWindowSize(Main.window, width * Main.scale, (height + Main.menuHeight) * Main.scale);
}

void HideCursor() {
    if (Main.cursorHidden) return;
    SDL_ShowCursor(SDL_DISABLE);
    Main.cursorHidden = true;
}

void ShowCursor() {
    if (!Main.cursorHidden) return;
    SDL_ShowCursor(SDL_ENABLE);
    Main.cursorHidden = false;
}

void SetWindowIcon(const RgbPicture& picture) {
    if (!Main.window || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 3)
        return;
    // SDL copies the pixels into the window's icon property.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.pixels.data()), picture.width, picture.height, 24, picture.width * 3,
        SDL_PIXELFORMAT_RGB24);
    if (!surface) return;
    SDL_SetWindowIcon(Main.window, surface);
    SDL_FreeSurface(surface);
}

// The application works in logical units: window pixels divided by the
// desktop's scale.
Size ScreenSize() {
    const SDL_Rect b = DisplayBounds();
    return {b.w / Main.scale, b.h / Main.scale};
}

Rect WindowRect() {
    if (!Main.window) return {0, 0, 0, 0};
    if (Main.fullScreen) return Main.logical;
    const int k = Main.scale;
    int x = 0, y = 0;
    SDL_GetWindowPosition(Main.window, &x, &y);
    if (Main.enlarged) return {x / k, y / k, Main.logical.width, Main.logical.height};
    int w = 0, h = 0;
    SDL_GetWindowSize(Main.window, &w, &h);
    return {x / k, y / k, w / k, h / k};
}

void PlaceWindow(int x, int y, int width, int height) {
    if (!Main.window) return;
    width = std::max(width, 1);
    height = std::max(height, Main.menuHeight + 1);
    if (Main.fullScreen) {
        // The display is the window's; the rectangle is what it would be.
        Main.logical = {x, y, width, height};
        EnsureShown();
        return;
    }
    // Keep the top left corner, and with it the menu bar, on the display.
    const int k = Main.scale;
    const SDL_Rect b = DisplayBounds();
    x = std::clamp(x * k, b.x, std::max(b.x, b.x + b.w - 64)) / k;
    y = std::clamp(y * k, b.y, std::max(b.y, b.y + b.h - 64)) / k;
    Main.logical = {x, y, width, height};
    if (!Main.enlarged) SDL_SetWindowSize(Main.window, width * k, height * k);
    SDL_SetWindowPosition(Main.window, x * k, y * k);
    EnsureShown();
}

bool WindowMinimised() { return Main.window && (SDL_GetWindowFlags(Main.window) & SDL_WINDOW_MINIMIZED) != 0; }

bool SetFullScreen(bool on) {
    if (!Main.window) return false;
    if (on == Main.fullScreen) return true;
    if (on) {
        Main.logical = WindowRect();
        if (SDL_SetWindowFullscreen(Main.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
        Main.fullScreen = true;
    } else {
        if (SDL_SetWindowFullscreen(Main.window, 0) != 0) return false;
        Main.fullScreen = false;
        SDL_SetWindowSize(Main.window, Main.logical.width * Main.scale, Main.logical.height * Main.scale);
    }
    Main.paintPending = Main.shown;
    Last.valid = false;
    return true;
}

}  // namespace tevra::host
