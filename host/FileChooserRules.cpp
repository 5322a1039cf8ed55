/*
 * Implements the choosers' rules on std::filesystem, passing error codes so that an unreadable
 * folder or path gives a short list or a refusal rather than an exception. A typed name goes
 * through Trimmed and WithHome, is resolved against the shown folder, gets the default extension,
 * falls back to a same-name-other-case file when opening, and ends in RefusalOf. Filters are split
 * by FilterPatterns and tested by Matches on lower-cased text. LastFolder is the only state here:
 * RememberChosenFile sets it, StartFolder reads it and falls back to the working directory, and
 * ForgetLastFolder clears it.
 */
#include "host/FileChooserRules.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tevra::host {

namespace {

namespace fs = std::filesystem;

// The folder of the last file chosen; empty before the first.
fs::path LastFolder;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text, const char* blanks) {
    std::string s(text);
    s.erase(0, s.find_first_not_of(blanks));
    // When the text is all blanks the first erase already empties it, and npos + 1 wraps to 0, so
    // this erase removes nothing.
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}

// A wildcard pattern ('*' and '?') against a name, both in one case.
bool Matches(const std::string& name, const std::string& pattern) {
    // starP is the last '*' seen and starN the name position it was matched from; on a mismatch
    // the star swallows one more character and matching resumes after it. For "a.scr" against
    // "*.scr", '.' fails against 'a', the star takes 'a', then ".scr" matches.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A file whose name differs only in case, for names typed on a host whose
// names keep their case.
std::optional<fs::path> SameNameIgnoringCase(const fs::path& path) {
    const std::string wanted = Lower(path.filename().string());
    std::error_code error;
    // Any error, such as an unreadable parent folder, ends the walk, and nothing is found.
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error))
        if (Lower(it->path().filename().string()) == wanted) return it->path();
    return std::nullopt;
}

// "~" and "~/..." name the home folder: $HOME, else the user's entry.
std::string WithHome(const std::string& typed) {
    // Only "~" and "~/..." are expanded; "~name" comes back as typed.
    if (typed.empty() || typed[0] != '~' || (typed.size() > 1 && typed[1] != '/')) return typed;
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) home = env;
    else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
    if (home.empty()) return typed;
    return home + typed.substr(1);
}

}  // namespace

std::string ChooserTitle(const FileDialog& dialog, bool save) {
    if (!dialog.title.empty()) return dialog.title;
    return save ? "Salva con nome" : "Apri";
}

std::vector<std::string> FilterPatterns(const std::string& patterns) {
    std::vector<std::string> out;
    size_t start = 0;
    // The '<=' lets the piece after the last ';' be read too; "*.sna; *.z80" gives "*.sna" and
    // "*.z80", and ";;" gives nothing.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = Trimmed(patterns.substr(start, end - start), " ");
        if (!one.empty()) out.push_back(std::move(one));
        start = end + 1;
    }
    return out;
}

bool PassesFilter(const std::string& name, const std::string& patterns) {
    const std::vector<std::string> all = FilterPatterns(patterns);
    const std::string lowerName = Lower(name);
    return all.empty() || std::any_of(all.begin(), all.end(), [&](const std::string& one) {
               const std::string pattern = Lower(one);
               // "*.*" is taken apart from Matches because the pattern needs a dot, and it must
               // also pass names without one.
               return pattern == "*.*" || Matches(lowerName, pattern);
           });
}

std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& patterns) {
    std::vector<FolderEntry> entries;
    const fs::path at(folder);
    // Only the root has no relative part, so it alone lists no "..".
    if (at.has_relative_path()) entries.push_back({"..", true});
    std::error_code error;
    for (fs::directory_iterator it(at, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // hidden
        std::error_code kind;
        if (it->is_directory(kind)) entries.push_back({name, true});
        else if (PassesFilter(name, patterns)) entries.push_back({name, false});
    }
    // ".." sorts before everything, then folders before files, then names compared in lower case.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.name == "..") return b.name != "..";
        if (b.name == "..") return false;
        if (a.folder != b.folder) return a.folder;
        return Lower(a.name) < Lower(b.name);
    });
    return entries;
}

bool HasExtension(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const size_t dot = name.rfind('.');
    // ".profile" (dot first) and "name." (dot last) both count as having no extension.
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

std::string WithDefaultExtension(const std::string& path, const FileDialog& dialog) {
    if (HasExtension(path) || dialog.defaultExtension.empty()) return path;
    return path + "." + dialog.defaultExtension;
}

std::string RefusalOf(const std::string& path, const FileDialog& dialog, bool save) {
    std::error_code e;
    if (!save && dialog.mustExist && !fs::exists(path, e))
        return fs::path(path).filename().string() +
               "\nFile non trovato.\nControllare che sia stato specificato il nome di file corretto.";
    if (path.size() > FileNameLimit) return path + "\nIl nome del file \xC3\xA8 troppo lungo.";
    return {};
}

TypedChoice AcceptTypedName(const std::string& typed, const std::string& folder, const FileDialog& dialog,
                            bool save) {
    const std::string name = WithHome(Trimmed(typed, " \t"));
    if (name.empty()) return {};
    fs::path path = name[0] == '/' ? fs::path(name) : fs::path(folder) / name;
    std::error_code e;
    // A folder is recognised before the default extension is added, so typing "games" opens that
    // folder instead of seeking "games.SCR".
    if (fs::is_directory(path, e)) return {TypedChoice::Folder, path.string(), {}};
    path = fs::path(WithDefaultExtension(path.string(), dialog)).lexically_normal();
    // Only opening looks for another case; a saved file keeps the case typed.
    if (!save && !fs::exists(path, e)) {
        if (auto other = SameNameIgnoringCase(path)) path = *other;
    }
    // Checked before RefusalOf, so a missing folder is reported as a bad path rather than a
    // missing file.
    if (!fs::is_directory(path.parent_path(), e))
        return {TypedChoice::Refused, path.string(),
                path.string() + "\nPercorso non trovato.\nControllare che il percorso sia corretto."};
    std::string problem = RefusalOf(path.string(), dialog, save);
    if (!problem.empty()) return {TypedChoice::Refused, path.string(), std::move(problem)};
    return {TypedChoice::File, path.string(), {}};
}

std::string StartFolder() {
    std::error_code error;
    // A folder deleted since it was remembered is replaced by the working directory; if that fails
    // too, current_path gives an empty path through the error code.
    if (LastFolder.empty() || !fs::is_directory(LastFolder, error)) LastFolder = fs::current_path(error);
    return LastFolder.string();
}

void RememberChosenFile(const std::string& path) { LastFolder = fs::path(path).parent_path(); }

void ForgetLastFolder() { LastFolder.clear(); }

}  // namespace tevra::host
