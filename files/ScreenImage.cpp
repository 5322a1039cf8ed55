#include "files/ScreenImage.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "core/Z80State.h"
#include "host/Dialogs.h"

namespace tevra {

namespace {

constexpr uint16_t DisplayStart = 0x4000;

host::FileDialog ScreenImageDialog(const char* title, bool mustExist) {
    return {title, "Immagine (*.SCR)", "*.scr", "SCR", mustExist};
}

}  // namespace

bool ReadScreenImage(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        host::MessageBox("Non riesco ad aprire il file");
        return false;
    }
    std::array<char, ScreenImageBytes> bytes;
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    std::copy_n(bytes.begin(), std::min(got, bytes.size()), Memory + DisplayStart);
    if (got < bytes.size()) {
        // The read that met the end stored its 0xFF before the end was seen;
        // a read that failed for any other reason counts as the end too.
        Memory[DisplayStart + got] = 0xFF;
        host::MessageBox("Errore: formato file non valido");
        return false;
    }
    return true;
}

void WriteScreenImage(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        host::MessageBox("Errore in scrittura");
        return;
    }
    out.write(reinterpret_cast<const char*>(Memory + DisplayStart), static_cast<std::streamsize>(ScreenImageBytes));
    out.flush();
    out.close();
    // A disk that fills up shows only here, when the buffered bytes go out.
    if (out.fail()) host::MessageBox("Errore in scrittura");
}

bool LoadScreenImage() {
    const auto file = host::ChooseOpenFile(ScreenImageDialog("Apri immagine", true));
    if (!file) return false;
    return ReadScreenImage(*file);
}

void SaveScreenImage() {
    const auto file = host::ChooseSaveFile(ScreenImageDialog("Salva immagine", false));
    if (!file) return;
    WriteScreenImage(*file);
}

}  // namespace tevra
