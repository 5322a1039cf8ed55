/*
 * Implements every host call for tests over plain global state, so a test scripts input, time,
 * answers and sound, then reads back what was asked. Keys and mouse buttons keep a held flag and a
 * latch, so a press is seen even if released before the emulation looks. Time comes from a virtual
 * counter that steps on each read, or from the steady clock. The playback position is derived from
 * that counter, not stored. File choosers go through the shared chooser rules. Reset must run
 * between tests, since nothing here is cleared otherwise.
 */
#include "host/test/TestHost.h"

#include "host/FileChooserRules.h"
#include "host/Speaker.h"
#include "host/Time.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <utility>

namespace tevra {

namespace testhost {

namespace {
// Indexed by the key code masked to 8 bits, so a code above 255 shares a slot: 0x141 lands on
// 0x41.
std::array<bool, 256> KeysHeld{};
// Set by PressKey and cleared only by KeyDown and WaitKeyUp, not by ReleaseKey.
std::array<bool, 256> KeysLatched{};  // pressed since the last query
std::array<bool, 2> ButtonsHeld{};
std::array<bool, 2> ButtonsLatched{};
// True from a successful OpenPlayback until ReleasePlayback. It is file-local, so Reset clears it
// here.
bool Opened = false;
}  // namespace

std::function<void(int)> OnWaitKeyUp;
uint8_t Pad = 0;
std::optional<std::string> DroppedFile;
std::function<void()> OnFrame;
bool RealCounter = false;
uint64_t DiscardedMouseMessages = 0;
uint64_t DiscardedKeyboardMessages = 0;
uint64_t Counter = 0;
uint64_t CounterStep = 0;
uint64_t CounterReads = 0;
uint64_t Sleeps = 0;
uint64_t SleptTicks = 0;
std::vector<Message> Messages;
std::vector<host::Answer> QueuedAnswers;
int Beeps = 0;
std::string Title;
int ClientWidth = 0, ClientHeight = 0;
int CursorHides = 0;
bool WindowOpen = false;
std::vector<host::MenuItem> Menu;
std::vector<host::Event> Events;
host::Rect Window{0, 0, 0, 0};
host::Size Screen{1024, 768};
bool Minimised = false;
bool FullScreen = false;
bool FullScreenFails = false;
int CursorShows = 0;
bool CursorHidden = false;
host::RgbPicture WindowIcon;
std::vector<FileRequest> FileRequests;
std::vector<std::optional<std::string>> FileAnswers;
bool FileAnswersTyped = false;
std::vector<DialogStep> DialogSteps;
std::vector<DialogRun> Dialogs;
std::map<int, bool> MenuChecks;
std::map<int, bool> MenuEnabled;
std::vector<host::Colour> PictureColours;
uint64_t Presentations = 0;
std::vector<uint64_t> PresentTimes;
Presentation LastPresentation;
uint64_t FullScreenPresentations = 0;
std::vector<uint8_t> LastFullScreen;
std::vector<Text> Texts;
host::SoundOpen PlaybackOpenResult = host::SoundOpen::Ok;
std::vector<uint8_t> PlaybackBuffer;
int PlaybackRate = 0;
bool PlaybackPlaying = false;
uint32_t PlaybackPosition = 0;
double PlaybackClockPpm = 0;
std::vector<PlaybackEvent> PlaybackEvents;
SpeakerRecord Speaker;
host::CaptureOpen CaptureOpenResult = host::CaptureOpen::Ok;
bool CaptureStartFails = false;
bool CaptureLockFails = false;
std::vector<uint8_t> CaptureBuffer;
int CaptureRate = 0;
bool CaptureOpened = false;
bool CaptureRunning = false;
uint32_t CapturePositionNow = 0;
std::vector<CaptureEvent> CaptureEvents;

// Sets the latch as well, so a press followed by ReleaseKey before any query still makes the next
// KeyDown true.
void PressKey(int virtualKey) {
    KeysHeld[virtualKey & 0xFF] = true;
    KeysLatched[virtualKey & 0xFF] = true;
}

void ReleaseKey(int virtualKey) { KeysHeld[virtualKey & 0xFF] = false; }

bool KeyHeld(int virtualKey) { return KeysHeld[virtualKey & 0xFF]; }

void PressMouse(host::MouseButton button) {
    ButtonsHeld[static_cast<int>(button)] = true;
    ButtonsLatched[static_cast<int>(button)] = true;
}

void ReleaseMouse(host::MouseButton button) { ButtonsHeld[static_cast<int>(button)] = false; }

// Every global goes back to the value it is defined with, including Screen's 1024 by 768, so a
// test sees the same host as at start.
void Reset() {
    KeysHeld.fill(false);
    KeysLatched.fill(false);
    Pad = 0;
    DroppedFile.reset();
    ButtonsHeld.fill(false);
    ButtonsLatched.fill(false);
    OnWaitKeyUp = nullptr;
    OnFrame = nullptr;
    RealCounter = false;
    DiscardedMouseMessages = DiscardedKeyboardMessages = 0;
    Counter = CounterStep = CounterReads = 0;
    Sleeps = SleptTicks = 0;
    Messages.clear();
    QueuedAnswers.clear();
    Beeps = 0;
    Title.clear();
    ClientWidth = ClientHeight = 0;
    CursorHides = 0;
    WindowOpen = false;
    Menu.clear();
    Events.clear();
    Window = {0, 0, 0, 0};
    Screen = {1024, 768};
    Minimised = false;
    FullScreen = false;
    FullScreenFails = false;
    CursorShows = 0;
    CursorHidden = false;
    WindowIcon = {};
    FileRequests.clear();
    FileAnswers.clear();
    FileAnswersTyped = false;
    // The chooser's remembered folder lives with the shared chooser rules, outside this state, so
    // it needs its own reset for StartFolder to begin fresh.
    host::ForgetLastFolder();
    DialogSteps.clear();
    Dialogs.clear();
    MenuChecks.clear();
    MenuEnabled.clear();
    PictureColours.clear();
    Presentations = 0;
    PresentTimes.clear();
    LastPresentation = Presentation{};
    FullScreenPresentations = 0;
    LastFullScreen.clear();
    Texts.clear();
    PlaybackOpenResult = host::SoundOpen::Ok;
    PlaybackBuffer.clear();
    PlaybackRate = 0;
    PlaybackPlaying = false;
    PlaybackPosition = 0;
    PlaybackClockPpm = 0;
    PlaybackEvents.clear();
    Opened = false;
    Speaker = SpeakerRecord{};
    CaptureOpenResult = host::CaptureOpen::Ok;
    CaptureStartFails = CaptureLockFails = false;
    CaptureBuffer.clear();
    CaptureRate = 0;
    CaptureOpened = CaptureRunning = false;
    CapturePositionNow = 0;
    CaptureEvents.clear();
}

}  // namespace testhost

using namespace testhost;

// Counts every call but records history only when the state changes. From off, calls on, on, off
// give calls 3, changes 2 and two history entries. A first call with off is no change.
void SpeakerGate(bool on, uint64_t moment) {
    ++Speaker.calls;
    Speaker.moment = moment;
    if (Speaker.on != on) {
        ++Speaker.changes;
        Speaker.history.push_back({on, moment});
    }
    Speaker.on = on;
}

namespace host {

// True if the key is held or was pressed since the last query. The latch is then cleared, so a
// press and release between queries answers true once and false after.
bool KeyDown(int virtualKey) {
    const int k = virtualKey & 0xFF;
    const bool down = KeysHeld[k] || KeysLatched[k];
    KeysLatched[k] = false;
    return down;
}

uint8_t GamepadState() { return Pad; }
bool FileDropPending() { return DroppedFile.has_value(); }
// exchange leaves the slot empty, so a second take returns nullopt and FileDropPending turns
// false.
std::optional<std::string> TakeDroppedFile() { return std::exchange(DroppedFile, std::nullopt); }

namespace {
// The marks the menu starts with, as a real menu bar shows them.
void SeedMenuChecks(const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        // Entries with id 0 and separators get no mark. Submenus are walked too, so nested items
        // are seeded.
        if (item.id != 0 && !item.separator) MenuChecks[item.id] = item.checked;
        SeedMenuChecks(item.items);
    }
}
}  // namespace

// Always succeeds and leaves the error string alone. Seeding overwrites marks for ids in the menu
// but keeps earlier marks for other ids.
bool OpenMainWindow(const std::string& title, const std::vector<MenuItem>& menu, std::string&) {
    WindowOpen = true;
    Title = title;
    Menu = menu;
    SeedMenuChecks(menu);
    return true;
}

void CloseMainWindow() { WindowOpen = false; }

// Events are taken from the front, in the order the test queued them.
Event WaitEvent() {
    if (Events.empty()) return {EventKind::Close};
    const Event e = Events.front();
    Events.erase(Events.begin());
    return e;
}

Metrics SystemMetrics() { return {0, 0, 0, 19}; }
Size ScreenSize() { return Screen; }
Rect WindowRect() { return Window; }
void PlaceWindow(int x, int y, int width, int height) { Window = {x, y, width, height}; }
bool WindowMinimised() { return Minimised; }

// Only turning full screen on can fail. Turning it off always succeeds.
bool SetFullScreen(bool on) {
    if (on && FullScreenFails) return false;
    FullScreen = on;
    return true;
}

void ShowCursor() {
    ++CursorShows;
    CursorHidden = false;
}

void SetWindowIcon(const RgbPicture& picture) { WindowIcon = picture; }

namespace {
// Records the request with the folder it starts in, then consumes answers until one decides. An
// empty answer cancels. Without typing, the first answer is the file. With typing, Nothing and
// Refused move on to the next answer, and Folder changes where later names are resolved, though
// the request keeps its start folder. Running out of answers cancels.
std::optional<std::string> AnswerFile(const FileDialog& dialog, bool save) {
    std::string folder = StartFolder();
    FileRequests.push_back({dialog, save, folder});
    while (!FileAnswers.empty()) {
        const std::optional<std::string> answer = FileAnswers.front();
        FileAnswers.erase(FileAnswers.begin());
        if (!answer) return std::nullopt;
        if (!FileAnswersTyped) {
            RememberChosenFile(*answer);
            return answer;
        }
        const TypedChoice choice = AcceptTypedName(*answer, folder, dialog, save);
        switch (choice.kind) {
        case TypedChoice::Nothing: break;
        case TypedChoice::Folder: folder = choice.path; break;
        // Goes through MessageBox, so the refusal is recorded in Messages and takes one queued
        // answer.
        case TypedChoice::Refused: MessageBox(choice.problem, ChooserTitle(dialog, save)); break;
        case TypedChoice::File: RememberChosenFile(choice.path); return choice.path;
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> ChooseOpenFile(const FileDialog& dialog) { return AnswerFile(dialog, false); }
std::optional<std::string> ChooseSaveFile(const FileDialog& dialog) { return AnswerFile(dialog, true); }

// The dialog's data is copied into the run as it opens. Scripted steps come first. With none left,
// the first empty turn sends Escape and the second sends CloseBox. A third empty turn leaves
// without calling the handler, so a handler refusing both sees each once.
void RunDialog(const DialogResource& dialog, DialogData& data, const DialogHandler& handler) {
    Dialogs.push_back({dialog, data, {}});
    const size_t run = Dialogs.size() - 1;
    for (int fallback = 0;;) {
        DialogStep step;
        if (!DialogSteps.empty()) {
            step = DialogSteps.front();
            DialogSteps.erase(DialogSteps.begin());
        } else if (fallback++ == 0) {
            step.event = DialogEvent::Escape;
        } else {
            step.event = DialogEvent::CloseBox;
            if (fallback > 2) break;  // a dialog that refuses both is left
        }
        // A step's entries land in the data before the handler sees its event, overwriting fields
        // by id.
        for (const auto& [id, text] : step.text) data.text[id] = text;
        for (const auto& [id, on] : step.checked) data.checked[id] = on;
        for (const auto& [id, index] : step.selected) data.selected[id] = index;
        if (handler(data, step.event, step.id)) break;
    }
    // Indexed rather than held by reference, so it stays valid if the handler ran another dialog
    // and Dialogs grew.
    Dialogs[run].final = data;
}

bool MouseButtonDown(MouseButton button) {
    const int b = static_cast<int>(button);
    const bool down = ButtonsHeld[b] || ButtonsLatched[b];
    ButtonsLatched[b] = false;
    return down;
}

// With a callback, the loop lasts until the callback calls ReleaseKey. Without one, the key is let
// go at once. The latch is cleared too, so KeyDown does not report this press again.
void WaitKeyUp(int virtualKey) {
    const int k = virtualKey & 0xFF;
    while (KeysHeld[k]) {
        if (OnWaitKeyUp) OnWaitKeyUp(virtualKey);
        else KeysHeld[k] = false;
    }
    KeysLatched[k] = false;
}

void WaitMouseButtonUp(MouseButton button) {
    const int b = static_cast<int>(button);
    while (ButtonsHeld[b]) {
        // The callback gets LeftButtonKey or RightButtonKey and must call ReleaseMouse to end the
        // wait.
        if (OnWaitKeyUp) OnWaitKeyUp(button == MouseButton::Left ? LeftButtonKey : RightButtonKey);
        else ButtonsHeld[b] = false;
    }
    ButtonsLatched[b] = false;
}

// The running loop discards one mouse message per frame, which makes this the per-frame hook for
// OnFrame.
void DiscardPendingMouseMessage() {
    ++DiscardedMouseMessages;
    if (OnFrame) OnFrame();
}

void DiscardPendingKeyboardMessage() { ++DiscardedKeyboardMessages; }

namespace {
// Splits nanoseconds into whole seconds and remainder before multiplying by CounterFrequency, so
// the product stays within 64 bits. For 2.5e9 ns it gives 2 * F + 5e8 * F / 1e9, which is 2.5 F.
uint64_t SteadyCounter() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    const auto t = static_cast<uint64_t>(ns);
    return t / 1000000000u * CounterFrequency + t % 1000000000u * CounterFrequency / 1000000000u;
}

// The counter as it stands, without the step of a read.
uint64_t CounterNow() { return RealCounter ? SteadyCounter() : Counter; }
}  // namespace

// The step is added before returning, so from 0 with a step of 10 the first read gives 10. Reads
// are counted with the real counter too.
uint64_t ReadCounter() {
    ++CounterReads;
    if (RealCounter) return SteadyCounter();
    Counter += CounterStep;
    return Counter;
}

// Reads through CounterNow, so sleeping neither steps the counter nor counts as a read. A deadline
// already passed is not counted as a sleep.
void SleepUntil(uint64_t counter) {
    const uint64_t now = CounterNow();
    if (now >= counter) return;
    ++Sleeps;
    SleptTicks += counter - now;
    if (!RealCounter) {
        Counter = counter;
        return;
    }
    // As the program's host does: sleep until shortly before, poll the rest.
    constexpr uint64_t PollTicks = CounterFrequency / 20000;
    // PollTicks is a 20000th of a second, 50 microseconds. With 1 ms left, the thread sleeps about
    // 950 microseconds, then re-reads the clock until the deadline passes.
    for (uint64_t t = now; t < counter; t = SteadyCounter()) {
        const uint64_t left = counter - t;
        if (left > PollTicks)
            std::this_thread::sleep_for(std::chrono::microseconds((left - PollTicks) * 1000000 / CounterFrequency));
    }
}

// Each box is recorded. Answers come in queue order, then Ok.
Answer MessageBox(const std::string& text, const std::optional<std::string>& caption, Buttons buttons) {
    Messages.push_back({text, caption, buttons});
    if (QueuedAnswers.empty()) return Answer::Ok;
    const Answer a = QueuedAnswers.front();
    QueuedAnswers.erase(QueuedAnswers.begin());
    return a;
}

void Beep() { ++Beeps; }
void SetWindowTitle(const std::string& title) { Title = title; }

void SetMenuCheck(int id, bool checked) { MenuChecks[id] = checked; }
// Ids never set or seeded read as unchecked.
bool MenuChecked(int id) {
    const auto it = MenuChecks.find(id);
    return it != MenuChecks.end() && it->second;
}
void EnableMenuItem(int id, bool enabled) { MenuEnabled[id] = enabled; }

void SetPictureColours(const Colour (&colours)[256]) { PictureColours.assign(colours, colours + 256); }

// Copies only the source rectangle into a packed buffer. For source {2, 1, 3, 2} and pitch 8, rows
// start at bytes 10 and 18. The time comes from CounterNow, so presenting does not step the
// counter.
void PresentPicture(const uint8_t* pixels, int pitch, Rect source, Rect target) {
    ++Presentations;
    PresentTimes.push_back(CounterNow());
    LastPresentation.source = source;
    LastPresentation.target = target;
    LastPresentation.pixels.resize(static_cast<size_t>(source.width) * source.height);
    for (int row = 0; row < source.height; ++row)
        std::copy_n(pixels + static_cast<size_t>(source.y + row) * pitch + source.x, source.width,
                    LastPresentation.pixels.begin() + static_cast<ptrdiff_t>(row) * source.width);
}

void PresentFullScreen(const uint8_t* pixels) {
    ++FullScreenPresentations;
    PresentTimes.push_back(CounterNow());
    // A full-screen picture is a packed 640 by 480 bytes, with no pitch.
    LastFullScreen.assign(pixels, pixels + 640 * 480);
}

void DrawText(int x, int y, const std::string& text, Colour colour, const std::string& font, int height) {
    Texts.push_back({x, y, text, colour, font, height});
}

void SetClientSize(int width, int height) {
    ClientWidth = width;
    ClientHeight = height;
}

void HideCursor() {
    ++CursorHides;
    CursorHidden = true;
}

// A scripted failure leaves the earlier buffer and state as they were. Success gives a zeroed
// buffer, stopped at 0.
SoundOpen OpenPlayback(int samplesPerSecond, uint32_t bytes) {
    if (PlaybackOpenResult != SoundOpen::Ok) return PlaybackOpenResult;
    PlaybackBuffer.assign(bytes, 0);
    PlaybackRate = samplesPerSecond;
    PlaybackPlaying = false;
    testhost::PlaybackPosition = 0;
    Opened = true;
    return SoundOpen::Ok;
}

bool PlaybackOpen() { return Opened; }

namespace {
// Together with testhost::PlaybackPosition, this fixes the player: while playing, the position is
// derived from the counter time elapsed since this.
uint64_t PlaybackSince = 0;  // counter when playback was last placed or started

// Where the player stands by the playback clock.
uint32_t PlayerAt() {
    const uint32_t placed = testhost::PlaybackPosition;
    // Stopped, empty or rateless playback stays where it was placed.
    if (!PlaybackPlaying || PlaybackBuffer.empty() || PlaybackRate <= 0) return placed;
    // For example, 0.5 counter seconds at rate 1000 with 0 ppm plays 500. Placed at 800 in a
    // 1000-byte buffer, that wraps to 300.
    const long double seconds =
        static_cast<long double>(CounterNow() - PlaybackSince) / static_cast<long double>(CounterFrequency);
    const auto played =
        static_cast<uint64_t>(seconds * PlaybackRate * (1.0L + static_cast<long double>(PlaybackClockPpm) / 1e6L));
    return static_cast<uint32_t>((placed + played) % PlaybackBuffer.size());
}

// The player's position becomes the new starting point.
void PlacePlayer(uint32_t offset) {
    // Qualified, because within host the function PlaybackPosition hides the variable.
    testhost::PlaybackPosition = offset;
    PlaybackSince = CounterNow();
}
}  // namespace

// Reports 0 while playback is not open.
uint32_t PlaybackPosition() { return Opened ? PlayerAt() : 0; }

uint8_t* PlaybackLock(uint32_t offset, uint32_t length) {
    // Logged before the checks, so refused locks appear too. The end is summed in 64 bits, so a
    // large offset cannot wrap past the size test.
    PlaybackEvents.push_back({PlaybackEvent::Lock, offset, length, PlaybackPosition()});
    if (!Opened || offset + static_cast<uint64_t>(length) > PlaybackBuffer.size()) return nullptr;
    return PlaybackBuffer.data() + offset;
}

void PlaybackUnlock(uint32_t offset, uint32_t length) {
    PlaybackEvents.push_back({PlaybackEvent::Unlock, offset, length});
}

// Folds the time already played into the placed position before restarting the clock, so a second
// Play loses no position. It plays only if open.
void PlaybackPlay() {
    PlaybackEvents.push_back({PlaybackEvent::Play});
    PlacePlayer(PlayerAt());
    PlaybackPlaying = Opened;
}

// Freezes the position where the player stood when stopped.
void PlaybackStop() {
    PlaybackEvents.push_back({PlaybackEvent::Stop});
    PlacePlayer(PlayerAt());
    PlaybackPlaying = false;
}

void PlaybackSetPosition(uint32_t offset) {
    PlaybackEvents.push_back({PlaybackEvent::SetPosition, offset});
    PlacePlayer(offset);
}

void ReleasePlayback() {
    PlaybackEvents.push_back({PlaybackEvent::Release});
    Opened = false;
    PlaybackPlaying = false;
    PlaybackBuffer.clear();
}

// Logged even when the open fails. resize keeps bytes a test wrote beforehand, zero-fills any
// extra and cuts any excess.
CaptureOpen OpenCapture(int samplesPerSecond, uint32_t bytes) {
    CaptureEvents.push_back({CaptureEvent::Open, 0, bytes});
    if (CaptureOpenResult != CaptureOpen::Ok) return CaptureOpenResult;
    // A test may have filled the buffer with its recording beforehand.
    CaptureBuffer.resize(bytes, 0);
    CaptureRate = samplesPerSecond;
    CaptureOpened = true;
    CaptureRunning = false;
    return CaptureOpen::Ok;
}

bool CaptureStart() {
    CaptureEvents.push_back({CaptureEvent::Start});
    if (!CaptureOpened || CaptureStartFails) return false;
    CaptureRunning = true;
    return true;
}

// Returns whatever the test set in CapturePositionNow; it never advances by itself.
uint32_t CapturePosition() {
    CaptureEvents.push_back({CaptureEvent::Position, CapturePositionNow});
    return CapturePositionNow;
}

const uint8_t* CaptureLock(uint32_t offset, uint32_t length) {
    CaptureEvents.push_back({CaptureEvent::Lock, offset, length});
    if (!CaptureOpened || CaptureLockFails || offset + static_cast<uint64_t>(length) > CaptureBuffer.size())
        return nullptr;
    return CaptureBuffer.data() + offset;
}

void CaptureUnlock(uint32_t offset, uint32_t length) {
    CaptureEvents.push_back({CaptureEvent::Unlock, offset, length});
}

// A release with capture not open is neither logged nor acted on.
void ReleaseCapture() {
    if (!CaptureOpened) return;
    CaptureEvents.push_back({CaptureEvent::Release});
    CaptureOpened = CaptureRunning = false;
}

}  // namespace host
}  // namespace tevra
