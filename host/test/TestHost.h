// The scriptable test host: tests press keys, queue answers and read back
// what the emulation asked of the platform. Everything is plain global state,
// reset by Reset().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Dialogs.h"
#include "host/Input.h"
#include "host/Resources.h"
#include "host/Sound.h"
#include "host/Window.h"

namespace tevra::testhost {

// ---- input ----
void PressKey(int virtualKey);
void ReleaseKey(int virtualKey);
void PressMouse(host::MouseButton button);
void ReleaseMouse(host::MouseButton button);

// Called while the emulation waits for a held key or button to go up, once
// per poll; without it the test host lets go of the key at once.
extern std::function<void(int virtualKey)> OnWaitKeyUp;
// Virtual key code the mouse buttons are reported as to OnWaitKeyUp.
constexpr int LeftButtonKey = 0x101, RightButtonKey = 0x102;
bool KeyHeld(int virtualKey);
// What GamepadState reports: host::pad bits.
extern uint8_t Pad;
// A file dropped onto the window, waiting to be taken.
extern std::optional<std::string> DroppedFile;

// Called once per emulated frame, when the running loop discards its pending
// mouse message: the place for a test to script what happens next.
extern std::function<void()> OnFrame;
extern uint64_t DiscardedMouseMessages;
extern uint64_t DiscardedKeyboardMessages;

// ---- time ----
// The virtual counter advances by CounterStep ticks at every read; with
// RealCounter set it follows the machine's steady clock instead.
extern bool RealCounter;
extern uint64_t Counter;
extern uint64_t CounterStep;
extern uint64_t CounterReads;
// SleepUntil: how often the emulation slept and for how many ticks. On the
// virtual counter a sleep moves the counter to its end; with RealCounter the
// thread really sleeps.
extern uint64_t Sleeps;
extern uint64_t SleptTicks;

// ---- messages and window ----
struct Message {
    std::string text;
    std::optional<std::string> caption;
    host::Buttons buttons;
};
extern std::vector<Message> Messages;
extern std::vector<host::Answer> QueuedAnswers;  // answered in order; Ok once empty
extern int Beeps;
extern std::string Title;
extern int ClientWidth, ClientHeight;
extern int CursorHides;

// ---- main window ----
extern bool WindowOpen;
extern std::vector<host::MenuItem> Menu;  // as the application built it; its marks seed MenuChecks
extern std::vector<host::Event> Events;  // WaitEvent answers in order; Close once empty
extern host::Rect Window;                // outer rectangle
extern host::Size Screen;
extern bool Minimised;
extern bool FullScreen;
extern bool FullScreenFails;  // SetFullScreen(true) reports a failure
extern int CursorShows;
extern bool CursorHidden;            // the last of HideCursor and ShowCursor was a hide
extern host::RgbPicture WindowIcon;  // the last SetWindowIcon picture

// ---- file dialogs ----
// The choosers follow the rules every chooser shares
// (host/FileChooserRules.h): each starts in the folder of the last file
// chosen, and remembers the folder of the file it hands back.
struct FileRequest {
    host::FileDialog dialog;
    bool save;
    std::string folder;  // where the chooser started
};
extern std::vector<FileRequest> FileRequests;
extern std::vector<std::optional<std::string>> FileAnswers;  // in order; cancel once empty
// Off: each answer is the path the chooser hands back, taken as it is. On:
// each answer is a name typed into the chooser's name field and taken as
// the built-in chooser takes it (host::AcceptTypedName): a folder is
// entered, a refused name shows the chooser's message, and the chooser
// goes on with the next answer.
extern bool FileAnswersTyped;
}  // namespace tevra::testhost

namespace tevra::host {
// A file dialog as a test's failed comparison shows it.
inline void PrintTo(const FileDialog& d, std::ostream* os) {
    *os << "{\"" << d.title << "\", \"" << d.filterName << "\", \"" << d.pattern << "\", \"" << d.defaultExtension
        << "\", " << (d.mustExist ? "must exist" : "may be new") << "}";
}
}  // namespace tevra::host

namespace tevra::testhost {

// ---- modal dialogs ----
// One step a test scripts for the next dialog: entries to make, then an
// event. A dialog takes steps until its handler closes it; with none left it
// gets Escape, then a close box.
struct DialogStep {
    std::map<int, std::string> text;
    std::map<int, bool> checked;
    std::map<int, int> selected;
    host::DialogEvent event = host::DialogEvent::Escape;
    int id = 0;
};
extern std::vector<DialogStep> DialogSteps;
struct DialogRun {
    host::DialogResource resource;
    host::DialogData shown;  // the data as the dialog opened
    host::DialogData final;  // as it closed
};
extern std::vector<DialogRun> Dialogs;

// ---- menu ----
extern std::map<int, bool> MenuChecks;
extern std::map<int, bool> MenuEnabled;

// ---- pictures ----
struct Presentation {
    std::vector<uint8_t> pixels;  // the source rectangle, row by row
    host::Rect source, target;
};
extern std::vector<host::Colour> PictureColours;
extern uint64_t Presentations;
// The counter at every window or full-screen presentation, in order.
extern std::vector<uint64_t> PresentTimes;
extern Presentation LastPresentation;
extern uint64_t FullScreenPresentations;
extern std::vector<uint8_t> LastFullScreen;
struct Text {
    int x, y;
    std::string text;
    host::Colour colour;
    std::string font;
    int height;
};
extern std::vector<Text> Texts;

// ---- sound ----
extern host::SoundOpen PlaybackOpenResult;  // what OpenPlayback reports
extern std::vector<uint8_t> PlaybackBuffer;
extern int PlaybackRate;
extern bool PlaybackPlaying;
// Where playback was last placed (SetPosition), or where it stopped.
extern uint32_t PlaybackPosition;
// The playback clock's error against the counter, in parts per million:
// while playing, host::PlaybackPosition() advances from where playback was
// placed or started at PlaybackRate * (1 + ppm / 1e6) samples per counter
// second, wrapping at the buffer's end.
extern double PlaybackClockPpm;
struct PlaybackEvent {
    enum Kind { Lock, Unlock, Play, Stop, SetPosition, Release } kind;
    uint32_t offset = 0, length = 0;
    uint32_t player = 0;  // host::PlaybackPosition() at the moment of the event
};
extern std::vector<PlaybackEvent> PlaybackEvents;

// The capture buffer: tests write the "recorded" samples into it and move
// the capture position themselves.
extern host::CaptureOpen CaptureOpenResult;  // what OpenCapture reports
extern bool CaptureStartFails;
extern bool CaptureLockFails;
extern std::vector<uint8_t> CaptureBuffer;  // kept when released, for inspection
extern int CaptureRate;
extern bool CaptureOpened;
extern bool CaptureRunning;
extern uint32_t CapturePositionNow;
struct CaptureEvent {
    enum Kind { Open, Start, Position, Lock, Unlock, Release } kind;
    uint32_t offset = 0, length = 0;
};
extern std::vector<CaptureEvent> CaptureEvents;

struct SpeakerRecord {
    bool on = false;       // the gate's current state
    uint64_t changes = 0;  // calls that changed it
    uint64_t calls = 0;    // all calls
    uint64_t moment = 0;   // the moment given by the last call
    struct Change {
        bool on;
        uint64_t moment;
    };
    std::vector<Change> history;  // every change, in order
};
extern SpeakerRecord Speaker;

// Puts every recorded and scripted value back to its start.
void Reset();

}  // namespace tevra::testhost
