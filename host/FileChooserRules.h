// The rules of the open and save file choosers, the same whichever chooser
// asks: the built-in one, the desktop's own and the test host's. Plain C++
// on the file system, so that the headless tests run them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/Dialogs.h"

namespace tevra::host {

// The longest path a chooser hands back, in characters.
constexpr size_t FileNameLimit = 500;

// The chooser's caption: the dialog's title, else "Apri" or "Salva con nome".
std::string ChooserTitle(const FileDialog& dialog, bool save);

// ---- the filter ----
// The filter's patterns, written "*.sna;*.z80": split at ';', the spaces
// around each taken away, empty ones left out.
std::vector<std::string> FilterPatterns(const std::string& patterns);
// Whether the filter lets a file name through: one of its patterns ('*' and
// '?') matches the name, ignoring case, or is "*.*". A filter with no
// pattern lets every name through.
bool PassesFilter(const std::string& name, const std::string& patterns);

// ---- the folder's list ----
struct FolderEntry {
    std::string name;
    bool folder;

    bool operator==(const FolderEntry&) const = default;
};
// A folder's entries as the chooser lists them: ".." first (not at the
// root), then the sub-folders, then the files the filter lets through, each
// group in alphabetical order ignoring case. Hidden names (a leading '.')
// are left out; a folder that cannot be read lists only "..".
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& patterns);

// ---- the chosen name ----
// Whether the file name has an extension: a dot neither first nor last.
bool HasExtension(const std::string& path);
// The path with ".<default extension>" added when its file name has no
// extension and the dialog has one.
std::string WithDefaultExtension(const std::string& path, const FileDialog& dialog);
// Why a chooser refuses the chosen path, as its message says it: an open
// chooser that asks for an existing file and the file is missing, or a path
// over FileNameLimit characters. Empty when the path is taken.
std::string RefusalOf(const std::string& path, const FileDialog& dialog, bool save);

// What a name typed into the chooser's name field leads to, the chooser
// showing `folder`. The name is taken without the blanks around it; a
// leading "~" stands for the home folder; a relative name is taken in
// `folder`.
struct TypedChoice {
    enum Kind {
        Nothing,  // the field is empty
        Folder,   // an existing folder: the chooser goes there (path)
        File,     // the chosen file (path)
        Refused,  // the chooser shows `problem` and stays open
    } kind = Nothing;
    std::string path;
    std::string problem;
};
// A name without an extension gets the default one; for opening, a missing
// file is looked for with its name in another case. Refused: a folder that
// does not exist, then RefusalOf.
TypedChoice AcceptTypedName(const std::string& typed, const std::string& folder, const FileDialog& dialog,
                            bool save);

// ---- the last folder ----
// Where the next chooser starts: the folder of the last file chosen while
// it still exists, else the working directory.
std::string StartFolder();
void RememberChosenFile(const std::string& path);
// Back to the start, where no file has been chosen.
void ForgetLastFolder();

}  // namespace tevra::host
