#include "machine/FunctionKeys.h"

#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/Ports.h"
#include "files/MemorySnapshot.h"
#include "host/Input.h"
#include "host/Time.h"
#include "host/Window.h"
#include "machine/FrameLoop.h"
#include "machine/MachineState.h"
#include "machine/WindowModes.h"
#include "machine/WindowTitle.h"
#include "tape/TapeInput.h"

namespace tevra {

namespace {

using Command = void (*)();

struct FunctionKey {
    int virtualKey;
    KeyReading reading;
    KeyLeaves leaves;
    // What the key does in place, or before it leaves; may be nothing.
    void (*act)(const KeyPlace& place);
    // A key that leaves: the command it leaves for. Nothing installed: the
    // key does nothing.
    Command (*command)();
    bool fullScreenOnly = false;
};

// F4: the snapshot is kept with the sound stopped; the time spent waiting
// for the key to go up is not made up afterwards.
void KeepSnapshot(const KeyPlace&) {
    StopSound();
    host::Beep();
    host::WaitKeyUp(host::vk::F4);
    KeepMemorySnapshot();
    RestartSound(true);
    RestartThrottle(host::ReadCounter());
}

// F9: the picture is drawn at the next frame whatever the speed.
void SwitchMaxSpeed(const KeyPlace& place) {
    if (!place.copiedWindow) host::Beep();
    DrawPhase = 0;
    host::WaitKeyUp(host::vk::F9);
    ToggleMaxSpeed();
}

// F6: the machine's reset, and the title names the tape input's file.
void ResetByKey(const KeyPlace&) {
    ResetMachine();
    host::SetWindowTitle(ResetTitle());
}

template <int VirtualKey>
void WaitUp(const KeyPlace&) {
    host::WaitKeyUp(VirtualKey);
}

// The commands of F5, F11 and Esc: the change, then on running.
void RestoreAndResume() {
    RestoreMemorySnapshot();
    RequestResume();
}
void SwitchFullScreenAndResume() {
    SwitchFullScreen();
    RequestResume();
}
void LeaveFullScreenAndResume() {
    LeaveFullScreenByKey();
    RequestResume();
}

using enum KeyReading;
using enum KeyLeaves;
namespace vk = host::vk;

// In the order the keys are read.
constexpr FunctionKey FunctionKeys[] = {
    {vk::F6, KeyScan, No, &ResetByKey, nullptr},
    {vk::F12, KeyScan, No, [](const KeyPlace&) { StopTapeInput(); }, nullptr},
    {vk::F2, FrameStep, ForCommand, nullptr, [] { return FunctionKeyCommands.saveSnapshot; }},
    {vk::F3, FrameStep, ForCommand, nullptr, [] { return FunctionKeyCommands.openSnapshot; }},
    {vk::F4, FrameStep, No, &KeepSnapshot, nullptr},
    {vk::F5, FrameStep, AtOnce, &WaitUp<vk::F5>, [] { return &RestoreAndResume; }},
    {vk::F7, FrameStep, ForCommand, nullptr, [] { return FunctionKeyCommands.openTape; }},
    {vk::F8, FrameStep, ForCommand, nullptr, [] { return FunctionKeyCommands.tapeSettings; }},
    {vk::F9, FrameStep, No, &SwitchMaxSpeed, nullptr},
    {vk::F11, FrameStep, ForCommand, &WaitUp<vk::F11>, [] { return &SwitchFullScreenAndResume; }},
    // Esc is read in the window too, so that a press there is not kept for
    // a later full screen.
    {vk::Escape, FrameStep, ForCommand, &WaitUp<vk::Escape>, [] { return &LeaveFullScreenAndResume; }, true},
};

}  // namespace

std::optional<KeyExit> ReadFunctionKeys(KeyReading reading, const KeyPlace& place) {
    for (const FunctionKey& key : FunctionKeys) {
        if (key.reading != reading || !host::KeyDown(key.virtualKey)) continue;
        if (key.fullScreenOnly && !place.fullScreen) continue;
        const Command command = key.leaves == No ? nullptr : key.command();
        if (key.leaves != No && !command) continue;
        if (key.act) key.act(place);
        if (command) return KeyExit{command, key.leaves};
    }
    return std::nullopt;
}

}  // namespace tevra
