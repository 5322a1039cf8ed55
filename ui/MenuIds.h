// Command ids of the main menu. Only the application uses them: its menu
// resource, its commands and MenuMarks.h, which writes every mark.
#pragma once

namespace tevra::menu {

// "&File"
constexpr int OpenSnapshot = 32775;
constexpr int SaveSnapshot = 32776;
constexpr int RestoreMemory = 32789;
constexpr int KeepMemory = 32790;
constexpr int OpenScreenImage = 32791;
constexpr int SaveScreenImage = 32792;
constexpr int TapeOpen = 32794;
constexpr int TapeSettings = 32795;
constexpr int AudioFileOpen = 32797;
constexpr int AudioFileSettings = 32799;
constexpr int Poke = 32820;
constexpr int Reset = 32774;
constexpr int Exit = 32771;
// "Avanzate"
constexpr int HighVideoSync = 32778;
constexpr int LowRamContention = 32800;
constexpr int Ldir = 32801;
constexpr int Issue2 = 32802;
// "Dimensioni schermo"
constexpr int Size1x1 = 32786;
constexpr int Size2x1 = 32787;
constexpr int FullScreen = 32788;
// "Frequenza refresh video", not in the order of their values
constexpr int Refresh50 = 32806;
constexpr int Refresh25 = 32807;
constexpr int Refresh16 = 32809;
constexpr int Refresh12 = 32808;
constexpr int Refresh10 = 32810;
constexpr int RefreshIds[5] = {Refresh50, Refresh25, Refresh16, Refresh12, Refresh10};  // refreshRate 1..5
// "Joystick"
constexpr int JoystickKempston = 32812;
constexpr int JoystickCursor = 32813;
constexpr int JoystickSinclair = 32814;
constexpr int JoystickNone = 32816;
constexpr int JoystickIds[4] = {JoystickNone, JoystickKempston, JoystickCursor, JoystickSinclair};  // joystick 0..3
// "Uscita audio"
constexpr int SoundStandard = 32784;
constexpr int SoundSpeaker = 32781;
constexpr int SoundNone = 32783;
// "&Opzioni"
constexpr int TvEmulation = 32805;
constexpr int CpuSpeed = 32817;
// "&Registratore"
constexpr int RecorderPlay = 32821;
constexpr int RecorderStop = 32822;
constexpr int TapeSound = 32824;
// "?"
constexpr int ShowKeyboard = 32819;
constexpr int About = 32772;

}  // namespace tevra::menu
