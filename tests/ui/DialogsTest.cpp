// The small dialogs: their resources, the number conversion they share, the
// poke dialog's checks, the speed dialog's rules (and entries that would
// leave no speed), the About box and the keyboard picture.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Options.h"
#include "files/PendingPoke.h"
#include "machine/FrameLoop.h"
#include "tests/ui/UiSupport.h"
#include "ui/DialogResources.h"
#include "ui/Dialogs.h"

namespace tevra {
namespace {

using namespace uitest;
using host::ControlKind;
using host::DialogEvent;
using testhost::DialogStep;

// Returns the first control of the given kind and id. When the text is non-empty, it must match as
// well; an empty text matches any label. Returns nullptr when nothing matches.
const host::Control* Find(const host::DialogResource& d, ControlKind kind, int id, const std::string& text = "") {
    for (const host::Control& c : d.controls)
        if (c.kind == kind && c.id == id && (text.empty() || c.text == text)) return &c;
    return nullptr;
}

// True when the control has a positive width and height and lies wholly within the dialog's width
// and height. A control of zero size counts as outside.
bool Inside(const host::DialogResource& d, const host::Control& c) {
    return c.x >= 0 && c.y >= 0 && c.width > 0 && c.height > 0 && c.x + c.width <= d.width &&
           c.y + c.height <= d.height;
}

// Builds a scripted step that fills the edit texts and check boxes keyed by control id, then
// presses button id. Tests queue these in testhost::DialogSteps and read how many are left, to
// tell how long a dialog stayed open.
DialogStep Press(int id, std::map<int, std::string> text = {}, std::map<int, bool> checked = {}) {
    DialogStep step;
    step.text = std::move(text);
    step.checked = std::move(checked);
    step.event = DialogEvent::Button;
    step.id = id;
    return step;
}

// Same as Press, but ends with a non-button event such as Escape or the close box. The id keeps
// its default.
DialogStep Event(DialogEvent event, std::map<int, std::string> text = {}, std::map<int, bool> checked = {}) {
    DialogStep step;
    step.text = std::move(text);
    step.checked = std::move(checked);
    step.event = event;
    return step;
}

class DialogsTest : public UiTest {};

// ---- resources ----

TEST_F(DialogsTest, ResourcesHoldTheirControls) {
    // The address edit (1010) takes 5 characters, enough for 65535. The value edit (1009) takes 3,
    // enough for 255.
    const host::DialogResource poke = PokeDialogResource();
    EXPECT_EQ(poke.id, 140);
    EXPECT_EQ(poke.caption, "Poke");
    ASSERT_NE(Find(poke, ControlKind::Label, 0, "Indirizzo"), nullptr);
    ASSERT_NE(Find(poke, ControlKind::Label, 0, "Valore"), nullptr);
    ASSERT_NE(Find(poke, ControlKind::Edit, 1010), nullptr);
    EXPECT_EQ(Find(poke, ControlKind::Edit, 1010)->limit, 5);
    ASSERT_NE(Find(poke, ControlKind::Edit, 1009), nullptr);
    EXPECT_EQ(Find(poke, ControlKind::Edit, 1009)->limit, 3);
    EXPECT_NE(Find(poke, ControlKind::DefaultButton, 1, "OK"), nullptr);
    EXPECT_NE(Find(poke, ControlKind::Button, 2, "Annulla"), nullptr);

    const host::DialogResource speed = SpeedDialogResource();
    EXPECT_EQ(speed.id, 139);
    EXPECT_EQ(speed.caption, "Impostaz. velocit\xC3\xA0");
    EXPECT_NE(Find(speed, ControlKind::GroupBox, 0, "Velocit\xC3\xA0 (%)"), nullptr);
    ASSERT_NE(Find(speed, ControlKind::Edit, 1001), nullptr);
    EXPECT_EQ(Find(speed, ControlKind::Edit, 1001)->limit, 10);
    // The spin control is tied to the speed edit 1001 through its buddy, with low 800 and high 10
    // as the resource holds them.
    const host::Control* spin = Find(speed, ControlKind::Spin, 1005);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->buddy, 1001);
    EXPECT_EQ(spin->low, 800);
    EXPECT_EQ(spin->high, 10);
    EXPECT_NE(Find(speed, ControlKind::CheckBox, 1004, "Imposta velocit\xC3\xA0 massima"), nullptr);
    EXPECT_NE(Find(speed, ControlKind::DefaultButton, 1002, "OK"), nullptr);
    EXPECT_NE(Find(speed, ControlKind::Button, 1008, "Annulla"), nullptr);

    // The client area is 421 x 249, while the picture shown in it is 420 x 248, as the keyboard
    // dialog test checks.
    const host::DialogResource keyboard = KeyboardDialogResource();
    EXPECT_EQ(keyboard.id, 135);
    EXPECT_EQ(keyboard.caption, "Tastiera");
    EXPECT_TRUE(keyboard.resizable);
    EXPECT_EQ(keyboard.width, 421) << "client area";
    EXPECT_EQ(keyboard.height, 249);
    ASSERT_EQ(keyboard.controls.size(), 1u);
    EXPECT_EQ(keyboard.controls[0].kind, ControlKind::Picture);
    EXPECT_TRUE(keyboard.controls[0].fillsClient);

    // Every control of all four resources, the About box included, must lie inside its dialog.
    for (const auto& d : {poke, speed, keyboard, AboutDialogResource(CreditText)})
        for (const host::Control& c : d.controls) EXPECT_TRUE(Inside(d, c)) << d.caption << ": " << c.text;
}

TEST_F(DialogsTest, AboutBoxBannerAndTexts) {
    const host::DialogResource about = AboutDialogResource(CreditText);
    EXPECT_EQ(about.id, 143);
    EXPECT_EQ(about.caption, "Informazioni");
    EXPECT_NE(Find(about, ControlKind::DefaultButton, 1, "OK"), nullptr);
    EXPECT_NE(Find(about, ControlKind::GroupBox, 0), nullptr);
    const struct {
        int x, y;
        std::string text;
    } banner[] = {
        {100, 10, "Tevra v0.4\xC3\x9F"},  // ß, 0xDF in the Western code page
        {35, 30, "Emulatore Zx-Spectrum 48K"},
        {60, 50, CreditText},
    };
    // All three banner lines are Text controls with id 0, in 20-pixel Arial, at the coordinates in
    // the table.
    for (const auto& line : banner) {
        const host::Control* c = Find(about, ControlKind::Text, 0, line.text);
        ASSERT_NE(c, nullptr) << line.text;
        EXPECT_EQ(c->x, line.x);
        EXPECT_EQ(c->y, line.y);
        EXPECT_EQ(c->font, "Arial");
        EXPECT_EQ(c->fontHeight, 20);
    }
    // CreditText is 20 characters long, which the partial line in the credit test relies on: 16 +
    // 2 + 2 = 20.
    EXPECT_EQ(std::string(CreditText).size(), 20u);
    EXPECT_NE(Find(about, ControlKind::Label, 0, "La documentazione del programma \xC3\xA8 nel file tevra.html."),
              nullptr);
    int labels = 0;
    // Only labels with non-empty text are counted, so the three expected are the terms,
    // documentation and contact lines.
    for (const host::Control& c : about.controls) labels += c.kind == ControlKind::Label && !c.text.empty();
    EXPECT_EQ(labels, 3) << "terms, documentation, contact";

    // A fourth line names the ROM in use, above the OK button.
    const host::DialogResource withRom = AboutDialogResource(CreditText, "ROM: /usr/share/spectrum-roms/opense.rom");
    const host::Control* rom = Find(withRom, ControlKind::Label, 0, "ROM: /usr/share/spectrum-roms/opense.rom");
    ASSERT_NE(rom, nullptr);
    EXPECT_TRUE(Inside(withRom, *rom));
    EXPECT_LT(rom->y + rom->height, Find(withRom, ControlKind::DefaultButton, 1)->y);
}

TEST_F(DialogsTest, CreditLineIsCompleteOnlyAfterAllThreeSteps) {
    const std::string whole = CreditText;
    // Start-up writes the line's start and clears what an earlier run left;
    // the About box adds its own two characters; the first paint's two are
    // still missing.
    CompleteCreditLine(CreditPart::StartUp);
    // After StartUp alone, the shown line is characters 0 to 15, two blanks where 16 and 17
    // belong, then characters 18 and 19.
    EXPECT_EQ(CreditShown(), whole.substr(0, 16) + "  " + whole.substr(18, 2));

    // With the first paint the box shows the whole line.
    CompleteCreditLine(CreditPart::StartUp);
    CompleteCreditLine(CreditPart::FirstPaint);
    // The single queued OK press is consumed when the box opens, so an empty queue afterwards
    // means OK closed it.
    testhost::DialogSteps = {Press(1)};
    DispatchCommand(menu::About);
    ASSERT_EQ(testhost::Dialogs.size(), 1u);
    EXPECT_NE(Find(testhost::Dialogs[0].resource, ControlKind::Text, 0, CreditText), nullptr)
        << "the box shows the completed line";
    EXPECT_TRUE(testhost::DialogSteps.empty()) << "OK closes the box";
    EXPECT_FALSE(TakeResumeRequest());
}

TEST_F(DialogsTest, KeyboardDialogShowsThePictureAndClosesByItsWindow) {
    DispatchCommand(menu::ShowKeyboard);
    ASSERT_EQ(testhost::Dialogs.size(), 1u);
    const auto& shown = testhost::Dialogs[0].shown.pictures;
    // The picture is registered under id 134 and is 420 x 248, with three bytes per pixel: 420 x
    // 248 x 3 = 312480 bytes.
    ASSERT_EQ(shown.count(134), 1u);
    const host::RgbPicture* picture = shown.at(134);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 420);
    EXPECT_EQ(picture->height, 248);
    EXPECT_EQ(picture->pixels.size(), 420u * 248u * 3u);
    EXPECT_FALSE(TakeResumeRequest());
}

// ---- number conversion ----

TEST(DecimalValueTest, ReadsLikeAtoi) {
    // Leading whitespace is skipped and one sign is read. Reading stops at the first non-digit, so
    // "0x4000" gives 0, "4e4" gives 4 and "12abc" gives 12. A blank after the sign gives 0. Values
    // beyond the int range are clamped: "2147483648", one past INT_MAX, gives INT_MAX.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"16384", 16384}, {"0x4000", 0}, {"4e4", 4},     {"  42", 42},    {"\t\n7", 7},
        {"-1", -1},       {"+9", 9},     {"- 5", 0},     {"", 0},         {"abc", 0},
        {"12abc", 12},    {"007", 7},    {"99999999999", INT_MAX},      {"-99999999999", INT_MIN},
        {"2147483648", INT_MAX},          {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
}

// ---- poke ----

TEST_F(DialogsTest, PokeChecksValueFirstThenAddress) {
    // These are the only two refusal texts. They carry the caption "Errore" and an OK button,
    // unlike the full-screen refusal.
    const std::string valueMessage = "<Valore> deve essere compreso tra 0 e 255";
    const std::string addressMessage = "<Indirizzo> deve essere compreso tra 16384 e 65535";
    // Entries are converted by DecimalValue, so "4e4" is accepted as 4 and "0x4000" is refused as
    // address 0. When both fields are wrong, only the value message appears, because the value is
    // checked first.
    const struct {
        const char *address, *value;
        const std::string* message;  // nullptr: accepted
        uint16_t pokeAddress;
        uint8_t pokeValue;
    } cases[] = {
        {"16384", "0", nullptr, 0x4000, 0},
        {"65535", "255", nullptr, 0xFFFF, 255},
        {"30000", "4e4", nullptr, 30000, 4},
        {"16383", "0", &addressMessage, 0, 0},
        {"65536", "0", &addressMessage, 0, 0},
        {"0x4000", "1", &addressMessage, 0, 0},
        {"30000", "256", &valueMessage, 0, 0},
        {"30000", "-1", &valueMessage, 0, 0},
        {"16383", "256", &valueMessage, 0, 0},  // both wrong: only the value is reported
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " / " + c.value);
        // The old poke is reset in every case, so a refused entry can be seen to leave it in
        // place.
        PendingPoke = {0x5000, 7};
        testhost::Messages.clear();
        testhost::Dialogs.clear();
        // A refused entry keeps the dialog open; "Annulla" then closes it.
        testhost::DialogSteps = {Press(1, {{1010, c.address}, {1009, c.value}}), Press(2)};
        DispatchCommand(menu::Poke);
        // Even after a refusal there is only one recorded dialog: the same dialog stays open, it
        // is not reopened.
        ASSERT_EQ(testhost::Dialogs.size(), 1u);
        EXPECT_EQ(testhost::Dialogs[0].resource.id, 140);
        if (c.message) {
            ASSERT_EQ(testhost::Messages.size(), 1u);
            EXPECT_EQ(testhost::Messages[0].text, *c.message);
            EXPECT_EQ(testhost::Messages[0].caption, std::optional<std::string>("Errore"));
            EXPECT_EQ(testhost::Messages[0].buttons, host::Buttons::Ok);
            EXPECT_TRUE(testhost::DialogSteps.empty()) << "the dialog stayed open for Annulla";
            EXPECT_EQ(PendingPoke.address, 0x5000) << "Annulla keeps the old poke";
            EXPECT_EQ(PendingPoke.value, 7);
        } else {
            EXPECT_TRUE(testhost::Messages.empty());
            EXPECT_EQ(testhost::DialogSteps.size(), 1u) << "OK closed the dialog";
            EXPECT_EQ(PendingPoke.address, c.pokeAddress);
            EXPECT_EQ(PendingPoke.value, c.pokeValue);
        }
        EXPECT_FALSE(TakeResumeRequest());
    }
}

TEST_F(DialogsTest, PokeDialogShowsThePokeInForce) {
    // Opens the dialog with Escape queued and returns the displayed address and value as
    // "address/value". The loop below shows that Escape applies no entries.
    const auto shown = [] {
        testhost::Dialogs.clear();
        testhost::DialogSteps = {Event(DialogEvent::Escape)};
        DispatchCommand(menu::Poke);
        const auto& text = testhost::Dialogs.at(0).shown.text;
        return text.at(1010) + "/" + text.at(1009);
    };
    // "0/243" is the cleared poke {0, 0xF3} in decimal.
    EXPECT_EQ(shown(), "0/243") << "cleared";
    testhost::DialogSteps = {Press(1, {{1010, "40000"}, {1009, "12"}})};
    // The OK press queued above applies 40000 and 12. The shown lambda then reopens the dialog to
    // read them back.
    DispatchCommand(menu::Poke);
    EXPECT_EQ(shown(), "40000/12");

    // Entries left by Annulla, Esc or the close box never count.
    for (const DialogStep& close :
         {Press(2, {{1010, "20000"}, {1009, "1"}}), Event(DialogEvent::Escape, {{1010, "20000"}, {1009, "1"}}),
          Event(DialogEvent::CloseBox, {{1010, "20000"}, {1009, "1"}})}) {
        // Each closing step carries different entries, and the dialog must still show the last
        // applied poke afterwards.
        testhost::DialogSteps = {close};
        DispatchCommand(menu::Poke);
        EXPECT_EQ(shown(), "40000/12");
    }

    DispatchCommand(menu::Reset);
    EXPECT_EQ(shown(), "0/243") << "Reset clears the poke";
}

// ---- speed ----

std::string ShownSpeed() {
    testhost::Dialogs.clear();
    // Escape closes the dialog without applying anything, so reading the speed leaves the options
    // unchanged.
    testhost::DialogSteps = {Event(DialogEvent::Escape)};
    SpeedDialog();
    return testhost::Dialogs.at(0).shown.text.at(1001);
}

// The cases fit 7500 / lineTicks in whole numbers, clamped to 10..800. 37 gives 202.7, shown as
// 202. 1000 gives 7 and 7500 gives 1, both raised to 10. 5 gives 1500 and 9 gives 833, both cut to
// 800. 10 gives exactly 750.
TEST_F(DialogsTest, SpeedFieldShowsPercentWithinTenAndEightHundred) {
    const struct {
        uint16_t lineTicks;
        const char* shown;
    } cases[] = {{75, "100"}, {37, "202"}, {150, "50"}, {1000, "10"}, {7500, "10"}, {5, "800"}, {1, "800"}, {9, "800"}, {10, "750"}};
    for (const auto& c : cases) {
        Options.lineTicks = c.lineTicks;
        EXPECT_EQ(ShownSpeed(), c.shown) << "lineTicks " << c.lineTicks;
    }
    for (const int max : {0, 1}) {
        Options.maxSpeed = max;
        testhost::Dialogs.clear();
        SpeedDialog();
        // The maximum-speed check box mirrors Options.maxSpeed when the dialog opens.
        EXPECT_EQ(testhost::Dialogs.at(0).shown.checked.at(1004), max == 1);
    }
}

// Entering 200 gives lineTicks 37 (7500 / 200 = 37.5), which reads back as 202. Leaving 100 %
// forces audioMode to 1 and saves the Standard choice (0), which comes back when 100 % gives
// lineTicks 75 again.
TEST_F(DialogsTest, SpeedEntryGivesLineTicksAndTheAudioModeFollows) {
    ASSERT_EQ(Options.audioMode, 0);  // "Standard"
    testhost::DialogSteps = {Press(1002, {{1001, "200"}})};
    SpeedDialog();
    EXPECT_EQ(Options.lineTicks, 37);
    EXPECT_EQ(ShownSpeed(), "202");
    EXPECT_EQ(Options.audioMode, 1);
    EXPECT_EQ(Options.savedAudioModeSpeed, 0);

    testhost::DialogSteps = {Press(1002, {{1001, "50"}})};
    SpeedDialog();
    EXPECT_EQ(Options.lineTicks, 150);
    EXPECT_EQ(Options.audioMode, 1);
    // Going from 202 % to 50 % never passes 100 %, so the saved 0 must not be overwritten with the
    // forced 1.
    EXPECT_EQ(Options.savedAudioModeSpeed, 0) << "kept from when the speed left 100 %";

    testhost::DialogSteps = {Press(1002, {{1001, "100"}})};
    SpeedDialog();
    EXPECT_EQ(Options.lineTicks, 75);
    EXPECT_EQ(Options.audioMode, 0) << "Standard again";
}

TEST_F(DialogsTest, EntriesThatGiveNoSpeedKeepTheSpeed) {
    // 7501 and 99999 would give 0 line ticks, 0 and -5 are not positive, and "abc" and "" convert
    // to 0. None of these changes the speed, and none is reported.
    for (const char* entry : {"0", "-5", "abc", "", "7501", "99999"}) {
        SCOPED_TRACE(entry);
        Options.lineTicks = 150;
        Options.audioMode = 1;
        Options.savedAudioModeSpeed = 0;
        Options.maxSpeed = 0;
        // refreshRate starts at 2 so the change made by the checked maximum-speed box, to 5, is
        // visible.
        Options.refreshRate = 2;
        testhost::DialogSteps = {Press(1002, {{1001, entry}}, {{1004, true}})};
        SpeedDialog();
        EXPECT_EQ(Options.lineTicks, 150);
        EXPECT_EQ(Options.savedAudioModeSpeed, 0);
        EXPECT_EQ(Options.maxSpeed, 1) << "the check box still applies";
        EXPECT_EQ(Options.refreshRate, 5);
        EXPECT_TRUE(testhost::Messages.empty()) << "entries are never reported";
    }
    // The ends of the range are speeds.
    testhost::DialogSteps = {Press(1002, {{1001, "7500"}})};
    SpeedDialog();
    EXPECT_EQ(Options.lineTicks, 1);
    testhost::DialogSteps = {Press(1002, {{1001, "1"}})};
    SpeedDialog();
    EXPECT_EQ(Options.lineTicks, 7500);
}

// Maximum speed saves refreshRate 2 and audioMode 0 and forces audioMode to 1. The new refresh
// rate depends on how the dialog closed: 5 after OK, 3 after the close box. Unchecking the box by
// OK restores the saved rate and output.
TEST_F(DialogsTest, MaximumSpeedByOkOrCloseBoxAndBack) {
    const struct {
        const char* name;
        DialogStep on;
        int refreshRate;
    } cases[] = {
        {"OK", Press(1002, {}, {{1004, true}}), 5},
        {"close box", Event(DialogEvent::CloseBox, {}, {{1004, true}}), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same refresh rate, output and speed, so the saved fields
        // always read 2 and 0.
        Options.refreshRate = 2;
        Options.audioMode = 0;
        Options.maxSpeed = 0;
        testhost::DialogSteps = {c.on};
        SpeedDialog();
        EXPECT_EQ(Options.maxSpeed, 1);
        EXPECT_EQ(Options.refreshRate, c.refreshRate);
        EXPECT_EQ(Options.audioMode, 1);
        EXPECT_EQ(Options.savedRefreshRate, 2);
        EXPECT_EQ(Options.savedAudioModeMax, 0);

        testhost::DialogSteps = {Press(1002, {}, {{1004, false}})};
        SpeedDialog();
        EXPECT_EQ(Options.maxSpeed, 0);
        EXPECT_EQ(Options.refreshRate, 2);
        EXPECT_EQ(Options.audioMode, 0);
    }
}

// Annulla (1008) and Escape leave every option as encoded before, even with 50 % entered and the
// box checked. A later close box does apply 50 %, giving lineTicks 150.
TEST_F(DialogsTest, AnnullaAndEscApplyNothingTheNextCloseBoxDoes) {
    const auto before = EncodeOptions(Options);
    for (const DialogStep& step : {Press(1008, {{1001, "50"}}, {{1004, true}}),
                                   Event(DialogEvent::Escape, {{1001, "50"}}, {{1004, true}})}) {
        testhost::DialogSteps = {step};
        SpeedDialog();
        EXPECT_EQ(EncodeOptions(Options), before);
    }
    testhost::DialogSteps = {Event(DialogEvent::CloseBox, {{1001, "50"}})};
    SpeedDialog();
    EXPECT_EQ(Options.lineTicks, 150) << "a new opening forgets the earlier Annulla";
}

// The sound card is forced off while the speed is not 100 % or maximum
// speed is on, and the user's choice of output comes back when neither is,
// in whatever order the two were switched, by OK or by the close box. After
// every step the output is checked: forced, or the user's choice.
TEST_F(DialogsTest, SpeedAndMaximumSpeedGiveBackTheUsersSoundChoice) {
    // The event defaults to Button, so most steps are OK presses and only the close-box case names
    // its event.
    struct Step {
        const char* percent;
        bool maximum;
        DialogEvent event = DialogEvent::Button;  // OK, or the close box
    };
    const struct {
        const char* name;
        int audioMode, beeperEnabled;  // the user's choice, made at 100 %
        std::vector<Step> steps;
    } cases[] = {
        // Slowed, then maximum speed, then both off with one OK.
        {"50 %, maximum, one OK back", 0, 1, {{"50", false}, {"50", true}, {"100", false}}},
        // Maximum speed switched on at 100 %: the second application that
        // follows OK must not bring the sound card back.
        {"maximum at 100 %", 0, 1, {{"100", true}, {"100", false}}},
        {"maximum, then 50 %, back one by one", 0, 1, {{"100", true}, {"50", true}, {"100", true}, {"100", false}}},
        {"maximum, then 50 %, max off first", 0, 1, {{"100", true}, {"50", true}, {"50", false}, {"100", false}}},
        {"both at once and back", 0, 1, {{"50", true}, {"100", false}}},
        {"close box", 0, 1,
         {{"50", false, DialogEvent::CloseBox}, {"50", true, DialogEvent::CloseBox},
          {"100", false, DialogEvent::CloseBox}}},
        {"Speaker kept", 1, 1, {{"50", false}, {"50", true}, {"100", false}}},
        {"Niente kept", 1, 0, {{"100", true}, {"200", true}, {"100", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a default OptionState, so saved fields from an earlier case
        // cannot help it pass.
        Options = OptionState{};
        Options.refreshRate = 2;
        // Chosen in the menu at 100 %; the saved fields still hold what
        // start-up gave them.
        Options.savedAudioModeSpeed = 1 - c.audioMode;
        Options.savedAudioModeMax = 1 - c.audioMode;
        Options.audioMode = c.audioMode;
        Options.beeperEnabled = c.beeperEnabled;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(step.percent) + (step.maximum ? " % with maximum" : " %"));
            testhost::DialogSteps = {step.event == DialogEvent::Button
                                         ? Press(1002, {{1001, step.percent}}, {{1004, step.maximum}})
                                         : Event(step.event, {{1001, step.percent}}, {{1004, step.maximum}})};
            SpeedDialog();
            ASSERT_EQ(Options.maxSpeed, step.maximum ? 1 : 0);
            // Only 100 % gives lineTicks 75 (7500 / 100). Any other speed, or maximum speed, must
            // leave audioMode forced to 1.
            const bool forced = Options.lineTicks != 75 || step.maximum;
            EXPECT_EQ(Options.audioMode, forced ? 1 : c.audioMode);
        }
        // Every case ends at 100 % without maximum speed, so the speed, refresh rate and beeper
        // must all be back where they started.
        EXPECT_EQ(Options.lineTicks, 75);
        EXPECT_EQ(Options.refreshRate, 2);
        EXPECT_EQ(Options.beeperEnabled, c.beeperEnabled);
    }
}

// F9 keeps the choice in savedAudioModeSpeed alone; the dialog switching
// maximum speed off finds it there, and F9 switching off finds the one the
// dialog kept.
TEST_F(DialogsTest, SpeedDialogAndF9ShareTheUsersSoundChoice) {
    // savedAudioModeMax holds a stale 1. The dialog must restore 0 when it switches maximum speed
    // off, so it cannot be reading that field.
    Options.audioMode = 0;
    Options.savedAudioModeMax = 1;  // left from an earlier run
    ToggleMaxSpeed();
    ASSERT_EQ(Options.audioMode, 1);
    testhost::DialogSteps = {Press(1002, {{1001, "100"}}, {{1004, false}})};
    SpeedDialog();
    EXPECT_EQ(Options.maxSpeed, 0);
    EXPECT_EQ(Options.audioMode, 0);

    // Here the dialog switches maximum speed on, and ToggleMaxSpeed switching it off must still
    // restore Standard (0).
    testhost::DialogSteps = {Press(1002, {{1001, "100"}}, {{1004, true}})};
    SpeedDialog();
    ASSERT_EQ(Options.audioMode, 1);
    ToggleMaxSpeed();
    EXPECT_EQ(Options.maxSpeed, 0);
    EXPECT_EQ(Options.audioMode, 0);
}

// Before the command, Standard is marked. At 50 % the output is forced to audioMode 1 with the
// beeper on, which is the Speaker pair from the sound-choice table, so the mark must move to
// Speaker.
TEST_F(DialogsTest, SpeedCommandResumesThenMarksTheAudioOutput) {
    ASSERT_EQ(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}),
        std::vector<int>{menu::SoundStandard});
    testhost::DialogSteps = {Press(1002, {{1001, "50"}})};
    // CountingRuns must see exactly one run of the emulation during the command.
    const int runs = CountingRuns([] { RunCommand(menu::CpuSpeed); });
    EXPECT_EQ(runs, 1) << "the emulation resumed once";
    EXPECT_EQ(Options.lineTicks, 150);
    EXPECT_EQ(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}),
        std::vector<int>{menu::SoundSpeaker}) << "Speaker, forced by the speed";
}

}  // namespace
}  // namespace tevra
