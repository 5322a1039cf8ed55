// Menu 129 against the command table: every item in resource order with its
// id, its text as stored, its starting mark and the separators between
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test/TestHost.h"
#include "ui/MenuMarks.h"
#include "ui/MenuResource.h"

namespace tevra {
namespace {

// One line per item: "path > text | id | mark", "path > ---" for a
// separator; a pop-up's own line has id 0.
void Flatten(const std::vector<host::MenuItem>& items, const std::string& path, std::vector<std::string>& out) {
    // Walks depth-first and writes a pop-up's line before its children's, so the output follows
    // resource order. The path starts empty, so each line begins with " > ".
    for (const host::MenuItem& item : items) {
        // A separator must carry neither an id nor children, and it writes only "---".
        if (item.separator) {
            EXPECT_EQ(item.id, 0) << path;
            EXPECT_TRUE(item.items.empty()) << path;
            out.push_back(path + " > ---");
            continue;
        }
        // A line of the top "&File" pop-up reads " > &File | 0 | off". Its child's line repeats
        // that path: " > &File > Apri snapshot...\tF3 | 32775 | off".
        out.push_back(path + " > " + item.text + " | " + std::to_string(item.id) + " | " + (item.checked ? "on" : "off"));
        if (!item.items.empty()) {
            EXPECT_EQ(item.id, 0) << "a pop-up has no command: " << item.text;
            Flatten(item.items, path + " > " + item.text, out);
        }
    }
}

// The starting marks in the table follow the default options: Stop, 1:1, 50 Hz, Kempston,
// Standard, TV emulation and three of the Avanzate items are on.
TEST(MenuTest, MainMenuIsTheResourceInOrder) {
    const std::vector<std::string> expected = {
        " > &File | 0 | off",
        " > &File > Apri snapshot...\tF3 | 32775 | off",
        " > &File > Salva snapshot...\tF2 | 32776 | off",
        " > &File > ---",
        " > &File > Carica da memoria...\tF5 | 32789 | off",
        " > &File > Salva in memoria...\tF4 | 32790 | off",
        " > &File > ---",
        " > &File > Apri immagine... | 32791 | off",
        " > &File > Salva immagine... | 32792 | off",
        " > &File > ---",
        " > &File > File .tap | 0 | off",
        " > &File > File .tap > Apri...\tF7 | 32794 | off",
        " > &File > File .tap > Impostazioni...\tF8 | 32795 | off",
        " > &File > File .wav/.raw | 0 | off",
        " > &File > File .wav/.raw > Apri... | 32797 | off",
        " > &File > File .wav/.raw > Impostazioni... | 32799 | off",
        " > &File > ---",
        " > &File > Poke... | 32820 | off",
        " > &File > ---",
        " > &File > Reset\tF6 | 32774 | off",
        " > &File > ---",
        " > &File > Esci | 32771 | off",
        " > &Opzioni | 0 | off",
        " > &Opzioni > Avanzate | 0 | off",
        " > &Opzioni > Avanzate > Alta sincronizz.video | 32778 | off",
        " > &Opzioni > Avanzate > Emulaz. RAM bassa | 32800 | on",
        " > &Opzioni > Avanzate > LDIR | 32801 | on",
        " > &Opzioni > Avanzate > ISSUE 2 | 32802 | on",
        " > &Opzioni > Dimensioni schermo | 0 | off",
        " > &Opzioni > Dimensioni schermo >            1:1 | 32786 | on",
        " > &Opzioni > Dimensioni schermo >            2:1 | 32787 | off",
        " > &Opzioni > Dimensioni schermo > ---",
        " > &Opzioni > Dimensioni schermo > Schermo intero | 32788 | off",
        " > &Opzioni > Frequenza refresh video | 0 | off",
        " > &Opzioni > Frequenza refresh video > 50 Hz | 32806 | on",
        " > &Opzioni > Frequenza refresh video > 25 Hz | 32807 | off",
        " > &Opzioni > Frequenza refresh video > 16.6 Hz | 32809 | off",
        " > &Opzioni > Frequenza refresh video > 12.5 Hz | 32808 | off",
        " > &Opzioni > Frequenza refresh video > 10 Hz | 32810 | off",
        " > &Opzioni > Joystick | 0 | off",
        " > &Opzioni > Joystick > Kempston | 32812 | on",
        " > &Opzioni > Joystick > Cursor | 32813 | off",
        " > &Opzioni > Joystick > Sinclair | 32814 | off",
        " > &Opzioni > Joystick > ---",
        " > &Opzioni > Joystick > Niente | 32816 | off",
        " > &Opzioni > Uscita audio | 0 | off",
        " > &Opzioni > Uscita audio > Standard | 32784 | on",
        " > &Opzioni > Uscita audio > Speaker | 32781 | off",
        " > &Opzioni > Uscita audio > ---",
        " > &Opzioni > Uscita audio > Niente | 32783 | off",
        " > &Opzioni > Emulazione TV | 32805 | on",
        " > &Opzioni > Velocit\xC3\xA0 CPU... | 32817 | off",
        " > &Registratore | 0 | off",
        " > &Registratore > Play | 32821 | off",
        " > &Registratore > Stop | 32822 | on",
        " > &Registratore > Uscita audio | 32824 | off",
        " > ? | 0 | off",
        " > ? > Mostra tastiera... | 32819 | off",
        " > ? > Informazioni... | 32772 | off",
    };
    std::vector<std::string> actual;
    Flatten(MainMenu(), "", actual);
    // Sizes are asserted first, so the per-line loop below never indexes past either vector.
    ASSERT_EQ(actual.size(), expected.size());
    // Each line is compared on its own, with its index, so one moved item shows where it sits.
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(actual[k], expected[k]) << "item " << k;
}

// Depth-first search that returns the first item with this id. An empty string means none was
// found, or the match itself has no text.
std::string TextOf(const std::vector<host::MenuItem>& items, int id) {
    for (const host::MenuItem& item : items) {
        if (item.id == id) return item.text;
        // An empty result from a submenu keeps the search going through the later siblings.
        if (std::string text = TextOf(item.items, id); !text.empty()) return text;
    }
    return "";
}

TEST(MenuTest, SizeTextsKeepTheirElevenLeadingSpaces) {
    // Counted apart: a lost or extra space is hard to see in the table.
    const std::vector<host::MenuItem> menu = MainMenu();
    // 32786 and 32787 are the 1:1 and 2:1 items in the table above. Each text is 11 spaces
    // followed by the ratio.
    EXPECT_EQ(TextOf(menu, 32786), std::string(11, ' ') + "1:1");
    EXPECT_EQ(TextOf(menu, 32787), std::string(11, ' ') + "2:1");
}

}  // namespace
}  // namespace tevra
