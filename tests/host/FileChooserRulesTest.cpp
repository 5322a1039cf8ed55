// The rules every file chooser follows, on a real folder: the filter, the
// folder's list, the names typed and the messages for the ones refused, the
// folder the next chooser starts in; and the test host's chooser that
// follows them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/Dialogs.h"
#include "host/FileChooserRules.h"
#include "host/test/TestHost.h"

namespace tevra::host {
namespace {

namespace fs = std::filesystem;

// The two dialogs differ in their last field: with OpenSnapshot a typed name must name a file that
// exists, while with SaveSnapshot it need not, even when the save flag is false (the "missing,
// need not exist" case).
const FileDialog OpenSnapshot{"Apri snapshot", "Snapshot (*.SNA, *.Z80)", "*.sna;*.z80", "SNA", true};
const FileDialog SaveSnapshot{"Salva snapshot", "Snapshot (*.SNA)", "*.sna", "SNA", false};

// A folder of its own with a few files and sub-folders.
class ChooserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset runs before and after each test so no test sees state that the test host kept from
        // another test.
        testhost::Reset();
        // The folder is named after the process id so concurrent runs of the suite don't share it.
        // remove_all first clears whatever an earlier run left if it ended before TearDown.
        folder_ = fs::temp_directory_path() / ("tevra-chooser-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "giochi");
        fs::create_directories(folder_ / "Archivio");
        // The files are two snapshots in different case, a tape, a hidden snapshot that no listing
        // shows, and a name with no extension.
        for (const char* name : {"gioco.sna", "B.Z80", "nastro.tap", ".nascosto.sna", "LEGGIMI"})
            std::ofstream(folder_ / name) << "x";
        // Expected paths are built by appending to this string, so they carry the folder exactly
        // as fs::path spells it.
        f_ = folder_.string();
    }
    void TearDown() override {
        testhost::Reset();
        fs::remove_all(folder_);
    }
    fs::path folder_;
    std::string f_;
};

TEST(FileChooserRules, TitleAndFilter) {
    EXPECT_EQ(ChooserTitle(OpenSnapshot, false), "Apri snapshot");
    // An empty title falls back on a word chosen by the second argument: "Apri" for opening,
    // "Salva con nome" for saving.
    EXPECT_EQ(ChooserTitle(FileDialog{}, false), "Apri");
    EXPECT_EQ(ChooserTitle(FileDialog{}, true), "Salva con nome");
    // Patterns are split on ';', trimmed, and empty pieces are dropped, so " *.tap ;; *.* ;" gives
    // two patterns.
    EXPECT_EQ(FilterPatterns(" *.tap ;; *.* ;"), (std::vector<std::string>{"*.tap", "*.*"}));

    // Matching ignores case and covers the whole name, so "gioco.snap" fails "*.sna". '?' takes
    // exactly one character and '*' crosses dots. "*.*" also passes a name with no dot, and an
    // empty or blank pattern list passes everything.
    const struct {
        const char* name;
        const char* patterns;
        bool passes;
    } cases[] = {
        {"gioco.sna", "*.sna;*.z80", true},  {"GIOCO.Z80", "*.sna;*.z80", true}, {"gioco.tap", "*.sna;*.z80", false},
        {"gioco.snap", "*.sna", false},      {"a.sna", "?.sna", true},           {"ab.sna", "?.sna", false},
        {"x.SCR", " *.scr ", true},          {"senza", "*.*", true},             {"senza", "", true},
        {"senza", " ; ", true},              {"a.b.c", "*.c", true},             {"abc", "a*c*", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.patterns);
        EXPECT_EQ(PassesFilter(c.name, c.patterns), c.passes);
    }
}

TEST_F(ChooserFolder, ListShowsFoldersFirstThenFilteredFilesIgnoringCase) {
    using E = FolderEntry;
    // ".." comes first, then the folders, then the files that pass the filter. Each group is
    // sorted ignoring case, which is why "Archivio" precedes "giochi" and "B.Z80" precedes
    // "gioco.sna".
    EXPECT_EQ(ListFolder(f_, "*.sna;*.z80"),
              (std::vector<E>{{"..", true}, {"Archivio", true}, {"giochi", true}, {"B.Z80", false},
                              {"gioco.sna", false}}));
    EXPECT_EQ(ListFolder(f_, "*.*"),
              (std::vector<E>{{"..", true}, {"Archivio", true}, {"giochi", true}, {"B.Z80", false},
                              {"gioco.sna", false}, {"LEGGIMI", false}, {"nastro.tap", false}}));
    // A folder that doesn't exist still lists "..", so there is always a way back up.
    EXPECT_EQ(ListFolder(f_ + "/manca", "*.*"), (std::vector<E>{{"..", true}}));
    const std::vector<E> root = ListFolder("/", "*.*");
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root[0].name, "..") << "nothing above the root";
}

TEST_F(ChooserFolder, TypedNames) {
    // With limit L and a folder of n characters, the name has L-n-5 characters. The path is then n
    // + 1 + (L-n-5) + 4 = L, exactly at the limit, so one more character is refused.
    const std::string longName(FileNameLimit - f_.size() - 5, 'a');  // 500 with ".SNA"
    // The typed text is trimmed. The default extension is added only when none is typed, which is
    // why "LEGGIMI" looks for LEGGIMI.SNA. On opening, a match takes the case found on disk; on
    // saving, the typed case is kept. A refused name still returns its path. The "not found"
    // message starts with the bare name, but "path not found" and "too long" start with the full
    // path.
    const struct {
        const char* what;
        std::string typed;
        const FileDialog* dialog;
        bool save;
        TypedChoice::Kind kind;
        std::string path;
        std::string problem;
    } cases[] = {
        {"empty", "  \t", &OpenSnapshot, false, TypedChoice::Nothing, "", ""},
        {"a folder", " giochi ", &OpenSnapshot, false, TypedChoice::Folder, f_ + "/giochi", ""},
        {"the default extension, found in another case", "GIOCO", &OpenSnapshot, false, TypedChoice::File,
         f_ + "/gioco.sna", ""},
        {"an extension of its own", "b.z80", &OpenSnapshot, false, TypedChoice::File, f_ + "/B.Z80", ""},
        {"no extension even when it exists", "LEGGIMI", &OpenSnapshot, false, TypedChoice::Refused, f_ + "/LEGGIMI.SNA",
         "LEGGIMI.SNA\nFile non trovato.\nControllare che sia stato specificato il nome di file corretto."},
        {"missing, need not exist", "manca", &SaveSnapshot, false, TypedChoice::File, f_ + "/manca.SNA", ""},
        {"saving keeps the case", "NUOVO", &SaveSnapshot, true, TypedChoice::File, f_ + "/NUOVO.SNA", ""},
        {"absolute and normalised", f_ + "/giochi/../x.z80", &SaveSnapshot, true, TypedChoice::File, f_ + "/x.z80", ""},
        {"no such folder", "nessuna/x.sna", &SaveSnapshot, true, TypedChoice::Refused, f_ + "/nessuna/x.sna",
         f_ + "/nessuna/x.sna\nPercorso non trovato.\nControllare che il percorso sia corretto."},
        {"500 characters", longName, &SaveSnapshot, true, TypedChoice::File, f_ + "/" + longName + ".SNA", ""},
        {"501 characters", longName + "b", &SaveSnapshot, true, TypedChoice::Refused,
         f_ + "/" + longName + "b.SNA", f_ + "/" + longName + "b.SNA\nIl nome del file \xC3\xA8 troppo lungo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TypedChoice choice = AcceptTypedName(c.typed, f_, *c.dialog, c.save);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.path, c.path);
        EXPECT_EQ(choice.problem, c.problem);
    }
}

TEST_F(ChooserFolder, TildeNamesTheHomeFolder) {
    const char* home = std::getenv("HOME");
    const std::string oldHome = home ? home : "";
    setenv("HOME", (f_ + "/giochi").c_str(), 1);
    // "~/" resolves against HOME even though the current folder is "/". HOME is put back before
    // any check runs.
    const TypedChoice mine = AcceptTypedName("~/salvato", "/", SaveSnapshot, true);
    const TypedChoice other = AcceptTypedName("~altro/x.sna", f_, SaveSnapshot, true);
    if (home) setenv("HOME", oldHome.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_EQ(mine.path, f_ + "/giochi/salvato.SNA");
    EXPECT_EQ(other.kind, TypedChoice::Refused) << "only ~ and ~/ name the home folder";
    // "~altro" is treated as an ordinary relative name under the current folder, and it is refused
    // because that folder doesn't exist.
    EXPECT_EQ(other.path, f_ + "/~altro/x.sna");
}

TEST_F(ChooserFolder, NextChooserStartsInTheLastFileFolderWhileItExists) {
    std::error_code error;
    // The error_code overload keeps current_path from throwing.
    const std::string working = fs::current_path(error).string();
    EXPECT_EQ(StartFolder(), working);
    RememberChosenFile(f_ + "/giochi/uno.sna");
    EXPECT_EQ(StartFolder(), f_ + "/giochi");
    // Once the remembered file's folder is gone, StartFolder falls back on the working folder.
    fs::remove_all(folder_ / "giochi");
    EXPECT_EQ(StartFolder(), working);
}

// The test host's chooser, with names typed: a refused name shows the
// chooser's message and the chooser takes the next answer, in the folder it
// went to; the next chooser starts where the last file was chosen.
TEST_F(ChooserFolder, TestHostChooserTakesTypedNamesByTheRules) {
    RememberChosenFile(f_ + "/gioco.sna");
    // With FileAnswersTyped set, each answer goes through the typed-name rules. The first answer
    // is refused (nessuna doesn't exist), the second moves into giochi, and the third is saved
    // there. All three answers are taken within the single recorded request.
    testhost::FileAnswersTyped = true;
    testhost::FileAnswers = {"nessuna/x", "giochi", "nuovo"};
    EXPECT_EQ(ChooseSaveFile(SaveSnapshot), f_ + "/giochi/nuovo.SNA");
    ASSERT_EQ(testhost::FileRequests.size(), 1u);
    EXPECT_EQ(testhost::FileRequests[0].dialog, SaveSnapshot);
    EXPECT_TRUE(testhost::FileRequests[0].save);
    EXPECT_EQ(testhost::FileRequests[0].folder, f_);
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text,
              f_ + "/nessuna/x.SNA\nPercorso non trovato.\nControllare che il percorso sia corretto.");
    EXPECT_EQ(testhost::Messages[0].caption, std::optional<std::string>("Salva snapshot"));

    testhost::Messages.clear();
    testhost::FileAnswers = {"nuovo", std::nullopt, "nuovo"};
    // The empty title gives the caption "Apri". Its last field is true, so "nuovo" needs an
    // existing nuovo.SNA in giochi; it is refused, and the nullopt that follows cancels.
    EXPECT_EQ(ChooseOpenFile(FileDialog{"", "", "", "SNA", true}), std::nullopt) << "cancelled after the message";
    // The second chooser starts in giochi because the previous save chose a file there.
    EXPECT_EQ(testhost::FileRequests.at(1).folder, f_ + "/giochi");
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text,
              "nuovo.SNA\nFile non trovato.\nControllare che sia stato specificato il nome di file corretto.");
    EXPECT_EQ(testhost::Messages[0].caption, std::optional<std::string>("Apri"));

    // Answers taken as they are: what a picked file is, even a missing one.
    testhost::FileAnswersTyped = false;
    testhost::FileAnswers = {f_ + "/Archivio/manca"};
    // Untyped answers are returned as given: no extension is added and existence is not checked.
    EXPECT_EQ(ChooseOpenFile(OpenSnapshot), f_ + "/Archivio/manca");
    testhost::FileAnswers = {};
    // An empty answer list cancels. This chooser still starts in Archivio, the folder of the last
    // pick, even though that file was missing.
    EXPECT_EQ(ChooseOpenFile(OpenSnapshot), std::nullopt);
    EXPECT_EQ(testhost::FileRequests.at(3).folder, f_ + "/Archivio");
}

}  // namespace
}  // namespace tevra::host
