// Screen images through their menu commands: the round trip, files that end
// early or run long, a file that cannot be opened, and writes that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Z80State.h"
#include "files/ScreenImage.h"
#include "tests/ui/UiSupport.h"

namespace tevra {
namespace {

using namespace uitest;

// 0x4000 + 6,912 = 0x5B00. Loads and saves cover exactly this range, and the checks below watch
// 0x3FFF and 0x5B00 on either side of it.
constexpr uint16_t Display = 0x4000;
constexpr size_t ImageBytes = 6912;

class ScreenImageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Something everywhere, so that every byte a load writes shows.
        for (int a = 0x3F00; a < 0x10000; ++a) Memory[a] = static_cast<uint8_t>(a * 7 + 3);
    }

    static Bytes Pattern(size_t size) {
        Bytes bytes(size);
        // k / 256 shifts the pattern every 256 bytes, so byte 256 is 1 where byte 0 is 0, and a
        // copy from a wrong offset shows.
        for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k * 13 + k / 256);
        return bytes;
    }

    static Bytes DisplayMemory() { return Bytes(Memory + Display, Memory + Display + ImageBytes); }
};

TEST_F(ScreenImageTest, SaveThenLoadRestoresDisplayMemoryOnly) {
    // The save must write the display bytes alone, exactly 6,912 of them.
    const Bytes saved = DisplayMemory();
    testhost::FileAnswers = {(folder_ / "schermo.scr").string()};
    DispatchCommand(menu::SaveScreenImage);
    EXPECT_EQ(ReadFile(folder_ / "schermo.scr"), saved);
    ASSERT_EQ(testhost::FileRequests.size(), 1u);
    const testhost::FileRequest& save = testhost::FileRequests[0];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.dialog, (host::FileDialog{"Salva immagine", "Immagine (*.SCR)", "*.scr", "SCR", false}));

    // The memory past the display and the last byte below it are kept, to show that the load
    // writes nothing outside 0x4000 to 0x5AFF.
    const Bytes rest(Memory + 0x5B00, Memory + 0x10000);
    const uint8_t romEnd = Memory[0x3FFF];
    // The display is cleared, so the comparison after loading can pass only if the file's bytes
    // were written back.
    std::fill(Memory + Display, Memory + Display + ImageBytes, uint8_t{0});
    testhost::FileAnswers = {(folder_ / "schermo.scr").string()};
    DispatchCommand(menu::OpenScreenImage);
    EXPECT_EQ(DisplayMemory(), saved);
    EXPECT_EQ(Bytes(Memory + 0x5B00, Memory + 0x10000), rest);
    EXPECT_EQ(Memory[0x3FFF], romEnd);
    const testhost::FileRequest& load = testhost::FileRequests.at(1);
    EXPECT_FALSE(load.save);
    EXPECT_EQ(load.dialog, (host::FileDialog{"Apri immagine", "Immagine (*.SCR)", "*.scr", "SCR", true}));

    EXPECT_TRUE(testhost::Messages.empty());
    // Shown at once, paused.
    ASSERT_NE(LastText(), nullptr);
    EXPECT_EQ(LastText()->text, "PAUSA");
    // There is no resume request, so the emulation stays paused after the image is shown.
    EXPECT_FALSE(TakeResumeRequest());
}

TEST_F(ScreenImageTest, FileSizeDecidesHowMuchIsLoaded) {
    const struct {
        size_t size;
        bool complete;
    } cases[] = {{0, false}, {1, false}, {6900, false}, {6911, false}, {6912, true}, {6913, true}, {49179, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes before = DisplayMemory();
        const Bytes file = Pattern(c.size);
        WriteFile(folder_ / "immagine.scr", file);
        testhost::Messages.clear();
        testhost::Texts.clear();
        testhost::FileAnswers = {(folder_ / "immagine.scr").string()};
        DispatchCommand(menu::OpenScreenImage);

        const Bytes after = DisplayMemory();
        // Files of 0 to 6,911 bytes are refused. A file of 6,912 bytes or more loads only its
        // first 6,912, so a 49,179-byte file changes nothing past 0x5AFF.
        if (c.complete) {
            EXPECT_TRUE(std::equal(after.begin(), after.end(), file.begin()));
            EXPECT_TRUE(testhost::Messages.empty());
            EXPECT_FALSE(testhost::Texts.empty()) << "repainted";
        } else {
            // A short file is refused whole: display memory keeps its picture.
            EXPECT_EQ(after, before);
            ASSERT_EQ(testhost::Messages.size(), 1u);
            EXPECT_EQ(testhost::Messages[0].text, "Errore: formato file non valido");
            EXPECT_EQ(testhost::Messages[0].caption, std::nullopt);
            EXPECT_TRUE(testhost::Texts.empty()) << "no repaint after a failed load";
        }
        // (0x5B00 × 7 + 3) mod 256 = 3, the value SetUp put at 0x5B00.
        EXPECT_EQ(Memory[0x5B00], static_cast<uint8_t>(0x5B00 * 7 + 3)) << "nothing past the display file";
    }
}

TEST_F(ScreenImageTest, FileThatCannotBeOpenedChangesNothing) {
    const Bytes before = DisplayMemory();
    testhost::FileAnswers = {(folder_ / "manca.scr").string()};
    DispatchCommand(menu::OpenScreenImage);
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Non riesco ad aprire il file");
    EXPECT_EQ(testhost::Messages[0].caption, std::nullopt);
    EXPECT_EQ(DisplayMemory(), before);
}

TEST_F(ScreenImageTest, CancelledDialogsDoNothing) {
    const Bytes before = DisplayMemory();
    // No answer is queued, so both file dialogs return without a path.
    DispatchCommand(menu::OpenScreenImage);
    DispatchCommand(menu::SaveScreenImage);
    EXPECT_EQ(testhost::FileRequests.size(), 2u);
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_EQ(DisplayMemory(), before);
    // An empty folder shows that the cancelled save created no file.
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(ScreenImageTest, SaveOverwritesAndReportsEveryFailedWrite) {
    // An existing longer file is replaced without a question.
    WriteFile(folder_ / "vecchio.scr", Bytes(10000, 0xAA));
    testhost::FileAnswers = {(folder_ / "vecchio.scr").string()};
    DispatchCommand(menu::SaveScreenImage);
    EXPECT_EQ(ReadFile(folder_ / "vecchio.scr"), DisplayMemory());
    EXPECT_TRUE(testhost::Messages.empty());

    const struct {
        const char* name;
        std::string path;
    } failures[] = {
        {"folder missing", (folder_ / "manca" / "x.scr").string()},
        {"a folder", folder_.string()},
        {"disk full part-way", "/dev/full"},
    };
    for (const auto& f : failures) {
        // /dev/full opens but fails on every write, so it is tried only where it exists.
        if (f.path == "/dev/full" && !fs::exists("/dev/full")) continue;
        SCOPED_TRACE(f.name);
        testhost::Messages.clear();
        testhost::FileAnswers = {f.path};
        DispatchCommand(menu::SaveScreenImage);
        ASSERT_EQ(testhost::Messages.size(), 1u);
        EXPECT_EQ(testhost::Messages[0].text, "Errore in scrittura");
        EXPECT_EQ(testhost::Messages[0].caption, std::nullopt);
    }
}

}  // namespace
}  // namespace tevra
