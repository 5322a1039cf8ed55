// The function keys of the running emulation, all in one table
// (FunctionKeys.cpp): which key, when the frame step reads it, what it does
// and whether it leaves the loop for a command.
//
//   key  read at      does                                      leaves the loop
//   F6   key scan     reset, the title names the tape's file    no
//   F12  key scan     tape input off                            no
//   F2   frame step   save a snapshot (installed by the app)     for the command
//   F3   frame step   open a snapshot (installed by the app)     for the command
//   F4   frame step   keep a snapshot in memory, with a beep     no
//   F5   frame step   go back to the kept snapshot and run on    at once
//   F7   frame step   open a tape (installed by the app)         for the command
//   F8   frame step   tape settings (installed by the app)       for the command
//   F9   frame step   maximum speed on or off, with a beep       no
//   F11  frame step   window or full screen, then run on        for the command
//   Esc  frame step   leave full screen (read in the window too) for the command
//
// The key scan reads its keys with the Spectrum keys, before the picture is
// presented; the frame step reads its keys after the pending poke is
// applied. A key whose command is not installed does nothing.
#pragma once

#include <optional>

namespace tevra {

// When the frame step reads a key.
enum class KeyReading { KeyScan, FrameStep };

// What reading a key down leads to.
enum class KeyLeaves {
    No,          // it acts in place and the loop runs on
    ForCommand,  // the loop stops its sound, paints the full-screen picture and leaves for the command
    AtOnce,      // the loop leaves for the command as it stands
};

// Where the loop runs, as the keys need to know it.
struct KeyPlace {
    bool fullScreen = false;    // Esc acts only here
    bool copiedWindow = false;  // the 1:1 line-timed window, where F9 gives no beep
};

// The command a key leaves the loop for, and how it leaves.
struct KeyExit {
    void (*command)();
    KeyLeaves leaves;
};

// Reads the keys of `reading` in the table's order. Keys that act in place
// act at once; the first key that leaves the loop ends the reading and is
// returned.
std::optional<KeyExit> ReadFunctionKeys(KeyReading reading, const KeyPlace& place);

}  // namespace tevra
