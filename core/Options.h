// The user's options. The configuration file stores them one byte each
// (two bytes, little-endian, for the window size and lineTicks); the values
// below are those before any file is read.
#pragma once

#include <cstdint>

namespace tevra {

// Values of audioMode, as the option file stores them.
namespace AudioMode {
constexpr int SoundCard = 0;    // the beeper goes through the playback buffer
constexpr int NoSoundCard = 1;  // the speaker gate, or silence when beeperEnabled is 0
}  // namespace AudioMode

// Values of joystick, as the option file stores them.
namespace Joystick {
constexpr int None = 0;
constexpr int Kempston = 1;
constexpr int Cursor = 2;
constexpr int Sinclair = 3;
}  // namespace Joystick

struct OptionState {
    int highVideoSync = 0;      // "Alta sincronizz.video": 1 line-timed, 0 frame-timed
    int ldirExact = 1;          // "LDIR": 1 one step per execution, 0 whole block
    int issue2 = 1;             // "ISSUE 2": which written bits reach port 0xFE bit 6
    int fullScreen = 0;         // "Schermo intero"
    uint16_t windowWidth = 320;  // 320 "1:1" or 640 "2:1"
    uint16_t windowHeight = 240;  // 240 or 480
    int joystick = Joystick::Kempston;  // Joystick::None, Kempston, Cursor or Sinclair
    int beeperEnabled = 1;      // the beeper is heard
    int audioMode = AudioMode::SoundCard;  // AudioMode::SoundCard or NoSoundCard
    int refreshRate = 1;        // draw every n-th frame, 1-5; 100 at maximum speed
    int tvEmulation = 1;        // "Emulazione TV"
    uint16_t lineTicks = 75;    // counter ticks per scan line; 75 is 100 %
    int maxSpeed = 0;           // "Imposta velocità massima"
    int savedRefreshRate = 0;   // refreshRate kept while maxSpeed is on
    int savedAudioModeSpeed = 0;  // audioMode kept while the speed is not 100 %
    int savedAudioModeMax = 0;  // audioMode kept while maxSpeed is on
    int lowRamContention = 1;   // "Emulaz. RAM bassa"
    int romLoaderTrap = 1;      // "Intercetta routine della ROM"
    int tapeSound = 0;          // "Uscita audio" of the recorder menu
};

extern OptionState Options;

// Options that the menu shows and that code below the application changes
// on its own (F9 forces the audio mode, an enlarged window goes full
// screen). Such code reports the change with OptionsChanged; the
// application installs the listener that shows it. Without a listener (a
// machine alone, in a test) the report is dropped.
enum class OptionGroup { SoundOutput, WindowSize };
extern void (*OptionsChangedListener)(OptionGroup group);
inline void OptionsChanged(OptionGroup group) {
    if (OptionsChangedListener) OptionsChangedListener(group);
}

}  // namespace tevra
