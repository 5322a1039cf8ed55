// The emulation loop: runs the processor instruction by instruction, turns
// T-states into scan lines and frames, samples the tape input, produces one
// beeper sample per line step, draws and presents the picture, scans the
// keyboard, delivers the frame interrupt and holds real time against the
// host's counter.
//
// Two timing modes, by the "Alta sincronizz.video" option:
//   line-timed  (highVideoSync 1) 312 lines of 224 T-states; the picture is
//               drawn line by line, contention applies
//   frame-timed (highVideoSync 0) frames of FRAME_TSTATES; the picture is
//               drawn whole; sound and throttle every 225 T-states
// and two outputs: the window (FramePicture) or full screen (the 640 x 480
// surface).
//
// The loop never nests: a function key that hands over to a command leaves
// the loop first, RunEmulation runs the command, and runs the loop again if
// the command asked for it with RequestResume.
#pragma once

#include <cstdint>

namespace tevra {

enum class LoopExit {
    Paused,         // left button, Alt (and right button in frame-timed mode)
    Command,        // a function key handed over to a command
    CaptureFailed,  // a block of the live input could not be locked; the
                    // caller says so ("Errore: Lock")
};

// Runs the loop until it stops; see LoopExit. A Command exit leaves the
// command in PendingCommand.
LoopExit FrameLoop();

// Runs the loop, then the command it stopped for, and again while a command
// asks to resume. Returns when the emulation is paused, with the exit of the
// last loop: Command when its command did not ask to resume.
LoopExit RunEmulation();

// A command asks for the emulation to resume once it has finished.
void RequestResume();
// Takes the request: true once after RequestResume.
bool TakeResumeRequest();

// The commands the function keys F2, F3, F7 and F8 hand over to, installed
// by the application; a key whose command is not installed does nothing.
struct FunctionKeyCommandSet {
    void (*saveSnapshot)() = nullptr;   // F2
    void (*openSnapshot)() = nullptr;   // F3
    void (*openTape)() = nullptr;       // F7
    void (*tapeSettings)() = nullptr;   // F8
    void (*openDroppedFile)() = nullptr;  // a file dropped onto the window
};
extern FunctionKeyCommandSet FunctionKeyCommands;

// The command a Command exit left for.
extern void (*PendingCommand)();

// Runs `command` as a function key would, once the emulation has run
// `frames` more frames (the file named on the command line, opened once the
// ROM has booted). Power-on forgets it.
void RunAfterFrames(int frames, void (*command)());

// Loop state that lasts from one run to the next.
extern int32_t DrawPhase;     // frame counter modulo refreshRate; 0 = draw
extern int32_t FlashCounter;  // frames since the last flash toggle, 0-14

// Puts the loop state above (and the flash phase the loop advances) into its
// power-on state, with no command pending and no resume asked for.
void ResetLoopState();

// F9: maximum speed on or off.
void ToggleMaxSpeed();

// How far the loop may run ahead of the counter before it sleeps: 20 ms,
// about a frame.
constexpr uint64_t ThrottleLeadTicks = 23864;

// At the end of every throttle period: `ThrottleRef` advances by exactly
// lineTicks, so time lost in a slow period is made up by the periods after
// it. The loop runs on while it is at most ThrottleLeadTicks ahead of the
// counter; further ahead, it sleeps until the counter reaches the reference.
// Nothing with maximum speed on.
void Throttle();

// At every frame end, before the frame is shown: sleeps until the counter
// reaches `ThrottleRef`, so that frames are shown evenly however far ahead
// the loop ran within the frame. Nothing with maximum speed on.
void WaitForFrameTime();

}  // namespace tevra
