#include "ui/Dialogs.h"

#include <algorithm>
#include <climits>

#include "tape/AudioFile.h"
#include "tape/LiveInput.h"
#include "ui/RecordingCommands.h"
#include "core/Options.h"
#include "files/Config.h"
#include "files/PendingPoke.h"
#include "host/Dialogs.h"
#include "ui/DialogResources.h"
#include "ui/KeyboardPicture.h"

namespace tevra {

bool speedCancelled = false;

const char* const CreditText = "Il team Tevra - 2024";

namespace {

using host::DialogData;
using host::DialogEvent;

constexpr std::size_t CreditLength = 20;
static_assert(sizeof("Il team Tevra - 2024") - 1 == CreditLength);

std::string Credit(CreditLength, ' ');

// ---- poke ----

constexpr int LowestPokeAddress = 16384, HighestPokeAddress = 65535;

bool PokeEvent(DialogData& data, DialogEvent event, int id) {
    if (event == DialogEvent::Escape || event == DialogEvent::CloseBox) return true;
    if (event != DialogEvent::Button) return false;
    if (id == dialog::PokeCancel) return true;
    if (id != dialog::PokeOk) return false;
    const int value = DecimalValue(data.text[dialog::PokeValue]);
    const int address = DecimalValue(data.text[dialog::PokeAddress]);
    if (value < 0 || value > 255) {
        host::MessageBox("<Valore> deve essere compreso tra 0 e 255", std::string("Errore"));
        return false;
    }
    if (address < LowestPokeAddress || address > HighestPokeAddress) {
        host::MessageBox("<Indirizzo> deve essere compreso tra 16384 e 65535", std::string("Errore"));
        return false;
    }
    PendingPoke.address = static_cast<uint16_t>(address);
    PendingPoke.value = static_cast<uint8_t>(value);
    return true;
}

// ---- speed ----

constexpr int FullSpeedTicks = 75;       // lineTicks at 100 %
constexpr int TicksPerCent = 7500;       // lineTicks = 7500 / per cent
constexpr int LowestShown = 10, HighestShown = 800;

int ShownPercent() {
    if (LiveInputActive) return 100;
    if (Options.lineTicks == 0) return HighestShown;
    return std::clamp(TicksPerCent / Options.lineTicks, LowestShown, HighestShown);
}

enum class AppliedBy { Ok, CloseBox };

// lineTicks while the live input runs, whatever speed is entered; "Stop"
// puts back the speed it found.
constexpr uint16_t LiveSpeedTicks = 78;

bool SoundCardForced() { return Options.lineTicks != FullSpeedTicks || Options.maxSpeed != 0; }

// The sound card cannot keep time away from 100 % or at maximum speed, so
// `audioMode` is forced to the speaker route while either is in force, and
// the user's own choice comes back when neither is. While it is forced both
// saved fields hold that choice, never the forced value, whichever of the
// two began first and whichever ends first; the choice is read back from
// savedAudioModeSpeed, which F9 keeps too. Entries that leave the speed as
// it is and maximum speed as it is change nothing: the second application
// that follows OK is harmless, and a choice made in the menu at 100 % stays.
void ApplySpeed(DialogData& data, AppliedBy by) {
    const bool wasForced = SoundCardForced();
    const int choice = wasForced ? Options.savedAudioModeSpeed : Options.audioMode;

    const bool maximum = data.checked[dialog::SpeedMaximum];
    // Anything but 1-7,500 per cent would give no speed or a lineTicks of 0:
    // such an entry leaves the speed alone.
    const int percent = DecimalValue(data.text[dialog::SpeedPercent]);
    if (LiveInputActive) Options.lineTicks = LiveSpeedTicks;
    else if (percent >= 1 && percent <= TicksPerCent) Options.lineTicks = static_cast<uint16_t>(TicksPerCent / percent);
    if (maximum != (Options.maxSpeed != 0)) {
        if (maximum) {
            Options.savedRefreshRate = Options.refreshRate;
            Options.refreshRate = by == AppliedBy::Ok ? 5 : 3;
            Options.maxSpeed = 1;
        } else {
            Options.refreshRate = Options.savedRefreshRate;
            Options.maxSpeed = 0;
        }
    }

    if (SoundCardForced()) {
        Options.savedAudioModeSpeed = choice;
        Options.savedAudioModeMax = choice;
        Options.audioMode = AudioMode::NoSoundCard;
    } else if (wasForced) {
        Options.audioMode = choice;
    }
}

bool SpeedEvent(DialogData& data, DialogEvent event, int id) {
    switch (event) {
    case DialogEvent::Escape: return true;
    case DialogEvent::CloseBox:
        if (!speedCancelled) ApplySpeed(data, AppliedBy::CloseBox);
        return true;
    case DialogEvent::Button:
        if (id == dialog::SpeedOk) {
            // OK applies the entries, then the close that follows applies
            // them again, which finds nothing left to change.
            ApplySpeed(data, AppliedBy::Ok);
            ApplySpeed(data, AppliedBy::CloseBox);
            return true;
        }
        if (id == dialog::SpeedCancel) {
            speedCancelled = true;
            return true;
        }
        return false;
    default: return false;
    }
}

// ---- audio file ----

bool AudioFileEvent(DialogData& data, DialogEvent event, int id) {
    if (event == DialogEvent::Escape || event == DialogEvent::CloseBox) return true;
    if (event != DialogEvent::Button) return false;
    switch (id) {
    case dialog::AudioFileOk: SetAudioFileRate(DecimalValue(data.text[dialog::AudioFileRateField])); return true;
    case dialog::AudioFileCancel: return true;
    case dialog::AudioFileRewind: RewindAudioFile(); return false;
    case dialog::AudioFileClose: CloseAudioFile(); return false;
    default: return false;
    }
}

bool CloseOnAny(DialogData&, DialogEvent event, int) {
    return event == DialogEvent::Escape || event == DialogEvent::CloseBox || event == DialogEvent::Button;
}

bool CloseOnWindowOnly(DialogData&, DialogEvent event, int) {
    return event == DialogEvent::Escape || event == DialogEvent::CloseBox;
}

}  // namespace

int DecimalValue(std::string_view text) {
    std::size_t at = 0;
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < text.size() && space(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min<long long>(magnitude * 10 + (text[at] - '0'), 1LL + INT_MAX);
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void PokeDialog() {
    DialogData data;
    data.text[dialog::PokeAddress] = std::to_string(PendingPoke.address);
    data.text[dialog::PokeValue] = std::to_string(PendingPoke.value);
    host::RunDialog(PokeDialogResource(), data, PokeEvent);
}

void SpeedDialog() {
    speedCancelled = false;
    DialogData data;
    data.checked[dialog::SpeedMaximum] = Options.maxSpeed != 0;
    data.text[dialog::SpeedPercent] = std::to_string(ShownPercent());
    host::RunDialog(SpeedDialogResource(), data, SpeedEvent);
}

void AudioFileDialog() {
    DialogData data;
    data.text[dialog::AudioFileRateField] = std::to_string(AudioFileRate);
    host::RunDialog(AudioFileDialogResource(), data, AudioFileEvent);
}

void AboutDialog() {
    CompleteCreditLine(CreditPart::About);
    DialogData data;
    host::RunDialog(AboutDialogResource(Credit, AboutRomLine()), data, CloseOnAny);
}

std::string AboutRomLine() {
    if (!FilesInUse.romFound) return "ROM: nessuna";
    return "ROM: " + FilesInUse.rom.string();
}

void KeyboardDialog() {
    DialogData data;
    data.pictures[dialog::KeyboardPicture] = &KeyboardPicture();
    host::RunDialog(KeyboardDialogResource(), data, CloseOnWindowOnly);
}

void CompleteCreditLine(CreditPart part) {
    const std::string_view whole(CreditText, CreditLength);
    switch (part) {
    case CreditPart::StartUp:
        Credit.assign(CreditLength, ' ');
        Credit.replace(0, 16, whole.substr(0, 16));
        break;
    case CreditPart::FirstPaint: Credit.replace(16, 2, whole.substr(16, 2)); break;
    case CreditPart::About: Credit.replace(18, 2, whole.substr(18, 2)); break;
    }
}

}  // namespace tevra
