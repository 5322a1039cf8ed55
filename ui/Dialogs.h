// The small modal dialogs of the menu: "Poke...", "Velocità CPU...",
// "Informazioni..." and "Mostra tastiera...". Each runs its dialog resource
// (DialogResources.h) through the host and returns when it closes; none of
// them resumes the emulation itself.
#pragma once

#include <string>
#include <string_view>

namespace tevra {

// A number typed into a dialog, read as a decimal integer the way the C
// library's atoi does: leading white space skipped, an optional sign, the
// digits up to the first other character; no digits give 0. Numbers beyond
// the range of int saturate.
int DecimalValue(std::string_view text);

// "Poke...": shows the poke in force; OK checks the value (0-255), then the
// address (16384-65535), each with its own message, and sets the poke.
void PokeDialog();

// "Velocità CPU...": the speed in per cent and the maximum-speed box. A
// speed that is not a whole number from 1 to 7,500 keeps the speed as it
// was.
void SpeedDialog();
// Set by "Annulla" so that the close that follows applies nothing.
extern bool speedCancelled;

// "Impostazioni..." of "File .wav/.raw": the recording's sample rate, and
// the buttons that rewind and close the file. A rate of 0 (or no digits)
// keeps the rate in force.
void AudioFileDialog();

// "Informazioni...".
void AboutDialog();
// The About box's line naming the ROM this run uses: "ROM: " and its path,
// or "ROM: nessuna" when none was found.
std::string AboutRomLine();

// "Mostra tastiera...".
void KeyboardDialog();

// The About box's third banner line, 20 characters, put together in three
// steps: start-up writes most of it (and clears what a previous run left),
// the first paint two more characters, the About command the last two.
enum class CreditPart { StartUp, FirstPaint, About };
void CompleteCreditLine(CreditPart part);
// The whole line.
extern const char* const CreditText;

}  // namespace tevra
