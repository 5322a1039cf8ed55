/*
 * Runs the emulated machine until a pause, a command or a capture failure, choosing at each entry
 * one of six loop bodies by the timing mode, full screen, TV emulation and window height. Each
 * body steps the processor, adds T-states to FrameClock and LineClock, and hands each finished
 * line or frame to its frame step. The frame step scans keys, presents, reads function keys,
 * checks for a pause, advances the flash and delivers the interrupt. The module-level counters and
 * pending commands outlive one run; ResetLoopState puts them back, and RunEmulation takes
 * PendingCommand after each Command exit.
 */
#include "machine/FrameLoop.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "audio/SoundOutput.h"
#include "core/Interrupts.h"
#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "host/Input.h"
#include "host/Time.h"
#include "host/Window.h"
#include "machine/FunctionKeys.h"
#include "machine/PausedPicture.h"
#include "machine/Keyboard.h"
#include "machine/Renderer.h"
#include "tape/TapeInput.h"

namespace tevra {

int32_t DrawPhase = 0;
int32_t FlashCounter = 0;
FunctionKeyCommandSet FunctionKeyCommands;
// Set by CommandExit or an at-once key, then taken and cleared by RunEmulation before it runs the
// command.
void (*PendingCommand)() = nullptr;

namespace {

// Cleared before every FrameLoop run, so only a command run after that loop can make RunEmulation
// go round again.
bool ResumeRequested = false;

constexpr uint16_t LineTStates = 224;

// The six loop bodies differ in timing, drawing and presentation.
enum class Output {
    Window1x1,   // line-timed, copied 320 x 240
    Window2x1,   // line-timed, stretched to 640 x 480
    WindowFrame, // frame-timed, stretched to the window size
    FullTv,      // line-timed, full screen, TV rows
    FullDouble,  // line-timed, full screen, 2 x 2
    FullFrame,   // frame-timed, full screen, renderer chosen at entry
};

constexpr bool IsFullScreen(Output o) {
    return o == Output::FullTv || o == Output::FullDouble || o == Output::FullFrame;
}

constexpr Geometry LineGeometry(Output o) {
    // Both window outputs render lines with Geometry::Window; only the full-screen ones pick TV
    // rows or 2 x 2.
    return o == Output::FullTv ? Geometry::Tv : o == Output::FullDouble ? Geometry::Double : Geometry::Window;
}

// The whole-frame renderer of full-screen frame-timed output, chosen at entry.
Geometry FullFrameGeometry = Geometry::Double;

uint8_t* PictureStart(Output o) { return IsFullScreen(o) ? FullScreenSurface : FramePicture; }

void DiscardPendingInput(bool fullScreen) {
    host::DiscardPendingMouseMessage();
    if (fullScreen) host::HideCursor();
    host::DiscardPendingKeyboardMessage();
}

// The flash phase toggles every 15 frames, so one on-off cycle lasts 30 frames; FlashCounter stays
// in 0-14.
void AdvanceFlash() {
    if (++FlashCounter == 15) {
        FlashCounter = 0;
        FlashPhase ^= 1;
    }
}

void Present(Output o) {
    switch (o) {
    case Output::Window1x1:
        host::PresentPicture(FramePicture, PictureWidth, {0, 0, 320, 240}, {0, 0, 320, 240});
        break;
    case Output::Window2x1:
        host::PresentPicture(FramePicture, PictureWidth, {0, 0, 320, 240}, {0, 0, 640, 480});
        break;
    case Output::WindowFrame:
        host::PresentPicture(FramePicture, PictureWidth, {0, 0, 320, 240},
                             {0, 0, Options.windowWidth, Options.windowHeight});
        break;
    // Every full-screen output presents the same surface, whichever renderer filled it.
    default:
        host::PresentFullScreen(FullScreenSurface);
        break;
    }
}

// In the window the whole frame is rendered and shown before the overlay, so the paused picture is
// current even when this frame was not a draw frame.
LoopExit PauseExit(bool fullScreen) {
    StopSound();
    if (fullScreen) {
        PaintMachine();
    } else {
        RenderFrame(FramePicture, Geometry::Window);
        host::PresentPicture(FramePicture, PictureWidth, {0, 0, 320, 240},
                             {0, 0, Options.windowWidth, Options.windowHeight});
        DrawPauseOverlay(3);
    }
    SilenceSpeaker();
    return LoopExit::Paused;
}

// A capture block that cannot be read ends the run; the caller's message
// follows once FrameLoop has shown the pointer again.
LoopExit CaptureLockExit(bool fullScreen) {
    CaptureLockFailed = false;
    StopSound();
    if (fullScreen) PaintMachine();
    SilenceSpeaker();
    return LoopExit::CaptureFailed;
}

// Leaves the loop for a command, which RunEmulation then runs.
LoopExit CommandExit(void (*command)(), bool fullScreen) {
    StopSound();
    if (fullScreen) PaintMachine();
    PendingCommand = command;
    return LoopExit::Command;
}

// Counts down once per frame step that reaches the deferred check; a key exit earlier in the same
// step skips the count for that frame.
int DeferredFrames = 0;
void (*DeferredCommand)() = nullptr;

// The function keys of the frame step (FunctionKeys.h), then a dropped file
// and a deferred command; returns an exit when one leaves.
std::optional<LoopExit> FunctionKeys(Output o) {
    const bool full = IsFullScreen(o);
    if (const std::optional<KeyExit> key = ReadFunctionKeys(KeyReading::FrameStep, {full, o == Output::Window1x1})) {
        if (key->leaves == KeyLeaves::ForCommand) return CommandExit(key->command, full);
        // An at-once key leaves without stopping the sound or painting the full-screen picture.
        PendingCommand = key->command;
        return LoopExit::Command;
    }
    if (FunctionKeyCommands.openDroppedFile && host::FileDropPending())
        return CommandExit(FunctionKeyCommands.openDroppedFile, full);
    // Only a positive count is decremented, and exchange clears the command as it is taken.
    // Example: RunAfterFrames(3, c) leaves for c at the third frame step.
    if (DeferredFrames > 0 && --DeferredFrames == 0) return CommandExit(std::exchange(DeferredCommand, nullptr), full);
    return std::nullopt;
}

void AdvanceDrawPhase() {
    // With refreshRate 2, DrawPhase runs 0, 1, 0, 1, so every other frame is drawn and presented.
    if (++DrawPhase == Options.refreshRate) DrawPhase = 0;
}

// ---- line-timed ----

template <Output O>
std::optional<LoopExit> LineTimedFrameStep() {
    ScanLine = 0;
    RenderPos = PictureStart(O);
    WaitForFrameTime();
    ScanHostKeys();
    // Presents the lines drawn during this frame, whose DrawPhase was 0 throughout; the phase
    // advances only afterwards.
    if (DrawPhase == 0) Present(O);
    ApplyPendingPoke();
    if (auto exit = FunctionKeys(O)) return exit;
    AdvanceDrawPhase();
    DiscardPendingInput(IsFullScreen(O));
    if (host::MouseButtonDown(host::MouseButton::Left) || host::KeyDown(host::vk::Menu))
        return PauseExit(IsFullScreen(O));
    SilenceSpeaker();
    AdvanceFlash();
    // The interrupt's T-states go to both clocks, so the next line ends that much earlier.
    if (Cpu.IFF != 0) {
        LeaveHalt();
        const unsigned cost = AcceptInterrupt();
        FrameClock += cost;
        LineClock = static_cast<uint16_t>(LineClock + cost);
    }
    return std::nullopt;
}

template <Output O>
LoopExit LineTimedLoop() {
    ScanLine = 0;
    RenderPos = PictureStart(O);
    for (;;) {
        // Contention is counted per instruction: reset here, then the fetch from PC and the
        // instruction's own accesses add to it.
        Cpu.ContentionExtra = 0;
        Contend(Cpu.PC);
        StepInstruction();
        ++Cpu.RCounter;
        if (SampleTape<true>()) [[unlikely]] return CaptureLockExit(IsFullScreen(O));
        FrameClock += Cpu.InstrTStates;
        // LineClock counts contention but FrameClock does not; the line boundary includes it.
        LineClock = static_cast<uint16_t>(LineClock + Cpu.InstrTStates + Cpu.ContentionExtra);
        if (LineClock < LineTStates) continue;

        // The overshoot carries into the next line: LineClock 220 plus an 11-T-state instruction
        // gives 231, and the next line starts at 7.
        LineClock = static_cast<uint16_t>(LineClock - LineTStates);
        PushLineSample();
        if (DrawPhase == 0 && ScanLine >= FirstPictureLine && ScanLine <= LastPictureLine)
            RenderLine(ScanLine, LineGeometry(O));
        // The frame step runs after the last line's sample and drawing, and Throttle still runs
        // for that line.
        if (++ScanLine >= LinesPerFrame) {
            if (auto exit = LineTimedFrameStep<O>()) return *exit;
        }
        Throttle();
    }
}

// ---- frame-timed ----

template <Output O>
std::optional<LoopExit> FrameTimedFrameStep() {
    ApplyPendingPoke();
    // This mode leaves HALT at every frame end, whether or not the interrupt is accepted.
    LeaveHalt();
    WaitForFrameTime();
    ScanHostKeys();
    DiscardPendingInput(IsFullScreen(O));
    if (auto exit = FunctionKeys(O)) return exit;
    if (host::MouseButtonDown(host::MouseButton::Left) || host::MouseButtonDown(host::MouseButton::Right) ||
        host::KeyDown(host::vk::Menu))
        return PauseExit(IsFullScreen(O));
    AdvanceFlash();
    // Advances the phase and draws in the same test, so the whole frame is rendered and presented
    // only when the phase wraps to 0.
    if (++DrawPhase == Options.refreshRate) {
        DrawPhase = 0;
        if constexpr (IsFullScreen(O)) RenderFrame(FullScreenSurface, FullFrameGeometry);
        else RenderFrame(FramePicture, Geometry::Window);
        Present(O);
    }
    // Subtracting rather than zeroing keeps the overshoot for the next frame.
    FrameClock -= FRAME_TSTATES;
    SilenceSpeaker();
    if (Cpu.IFF != 0) {
        const unsigned cost = AcceptInterrupt();
        FrameClock += cost;
        // Adding the interrupt's cost to InstrTStates makes the LineClock update after this step
        // count it for sound and throttling too.
        Cpu.InstrTStates = static_cast<uint8_t>(Cpu.InstrTStates + cost);
    }
    return std::nullopt;
}

template <Output O>
LoopExit FrameTimedLoop() {
    for (;;) {
        StepInstruction();
        ++Cpu.RCounter;
        SampleTape<false>();
        FrameClock += Cpu.InstrTStates;
        if (FrameClock >= FRAME_TSTATES) {
            if (auto exit = FrameTimedFrameStep<O>()) return *exit;
        }
        LineClock = static_cast<uint16_t>(LineClock + Cpu.InstrTStates);
        // Sound samples and throttling follow a fixed 225-T-state period here, not scan lines.
        if (LineClock >= SoundPeriod) {
            LineClock = static_cast<uint16_t>(LineClock - SoundPeriod);
            PushLineSample();
            Throttle();
        }
    }
}

}  // namespace

void Throttle() {
    // Not even the reference advances at maximum speed, so ToggleMaxSpeed restarts it on the way
    // back.
    if (Options.maxSpeed) return;
    AdvanceThrottle(Options.lineTicks);  // the end of this period
    const uint64_t periodEnd = ThrottleRef();
    const uint64_t now = host::ReadCounter();
    // Behind the counter, or ahead by no more than the lead: run on.
    if (periodEnd <= now + ThrottleLeadTicks) return;
    // A reference further ahead than the loop ever runs belongs to another
    // clock: start afresh from now.
    if (periodEnd > now + 2 * ThrottleLeadTicks) {
        // Example with the lead of 23864 ticks: a reference 10000 ticks ahead runs on, 30000 ahead
        // sleeps, 50000 ahead restarts.
        RestartThrottle(now);
        return;
    }
    // Sleep the whole lead away at once: one wake-up per lead, not one per
    // period.
    host::SleepUntil(periodEnd);
}

void WaitForFrameTime() {
    if (Options.maxSpeed) return;
    host::SleepUntil(ThrottleRef());
}

void ToggleMaxSpeed() {
    DrawPhase = 0;
    if (!Options.maxSpeed) {
        StopSound();
        Options.savedRefreshRate = Options.refreshRate;
        Options.savedAudioModeSpeed = Options.audioMode;
        // A refresh rate of 100 presents one frame in 100 while the speed is unthrottled.
        Options.refreshRate = 100;
        Options.audioMode = AudioMode::NoSoundCard;
        Options.maxSpeed = 1;
    } else {
        Options.audioMode = Options.savedAudioModeSpeed;
        Options.maxSpeed = 0;
        Options.refreshRate = Options.savedRefreshRate;
        // The reference stopped while maximum speed was on; restarting from now keeps the loop
        // from running unthrottled to catch it up.
        RestartThrottle(host::ReadCounter());
        RestartSound(false);
    }
    OptionsChanged(OptionGroup::SoundOutput);
}

namespace {

LoopExit RunLoopBody(bool full) {
    // Frame-timed mode starts no loop capture; only the line-timed bodies call BeginLoopCapture.
    if (!Options.highVideoSync) return full ? FrameTimedLoop<Output::FullFrame>() : FrameTimedLoop<Output::WindowFrame>();
    // The live input's reader starts ten blocks behind the recording.
    if (LiveInputActive) BeginLoopCapture();
    if (full) return Options.tvEmulation ? LineTimedLoop<Output::FullTv>() : LineTimedLoop<Output::FullDouble>();
    // Any window height other than 240 gets the 2 x 1 body, which always presents at 640 x 480.
    return Options.windowHeight == 240 ? LineTimedLoop<Output::Window1x1>() : LineTimedLoop<Output::Window2x1>();
}

}  // namespace

LoopExit FrameLoop() {
    BeginLoopSound();
    FullFrameGeometry = Options.tvEmulation ? Geometry::Tv : Geometry::Double;
    // Keeps only the part of a frame already run, so a FrameClock left past a frame end cannot
    // trigger several frame steps at once.
    FrameClock %= FRAME_TSTATES;
    // A left button still held, such as from a resume, would otherwise pause the loop at its first
    // frame step.
    host::WaitMouseButtonUp(host::MouseButton::Left);
    DrawPhase = 0;
    // 0xFF in every row is the matrix with no key down.
    std::fill(std::begin(KeyboardMatrix), std::end(KeyboardMatrix), uint8_t{0xFF});

    const bool full = Options.fullScreen != 0;
    if (full) {
        // Full screen always runs at 640 x 480, whatever window size was set.
        Options.windowWidth = 640;
        Options.windowHeight = 480;
        host::HideCursor();
        LoadPictureColours();
        std::fill(std::begin(FullScreenSurface), std::end(FullScreenSurface), uint8_t{0});
    } else {
        host::SetClientSize(Options.windowWidth, Options.windowHeight);
        LoadPictureColours();
        if (Options.audioMode == AudioMode::NoSoundCard) SpeakerTimerSetup();
    }
    LineClock = 0;
    SoundPeriod = 225;
    // Restarting from now means time spent outside the loop, in a pause or a command, is not made
    // up by running fast.
    RestartThrottle(host::ReadCounter());

    const LoopExit exit = RunLoopBody(full);
    // Full screen hides the pointer at every frame; whatever follows the
    // loop (the pause, a command, a dialog) is used with the pointer.
    if (full) host::ShowCursor();
    return exit;
}

void ResetLoopState() {
    DrawPhase = 0;
    FlashCounter = 0;
    FlashPhase = 0;
    ResumeRequested = false;
    PendingCommand = nullptr;
    DeferredFrames = 0;
    DeferredCommand = nullptr;
}

void RunAfterFrames(int frames, void (*command)()) {
    // A count of zero or less still waits one frame step.
    DeferredFrames = frames > 0 ? frames : 1;
    DeferredCommand = command;
}

void RequestResume() { ResumeRequested = true; }

bool TakeResumeRequest() {
    const bool requested = ResumeRequested;
    ResumeRequested = false;
    return requested;
}

LoopExit RunEmulation() {
    for (;;) {
        ResumeRequested = false;
        const LoopExit exit = FrameLoop();
        // A pause or capture failure ends the run at once; only a Command exit gets its command
        // run.
        if (exit != LoopExit::Command) return exit;
        void (*command)() = PendingCommand;
        PendingCommand = nullptr;
        if (command) command();
        // A command that did not call RequestResume ends the run with the Command exit.
        if (!TakeResumeRequest()) return exit;
    }
}

}  // namespace tevra
