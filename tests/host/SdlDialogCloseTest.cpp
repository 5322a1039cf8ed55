// The SDL host's modal dialogs when the program is asked to end while one is
// open (the window's close box, or the system's SIGTERM): the dialog is
// cancelled as Esc cancels it, and nothing typed into it is applied.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Options.h"
#include "host/Dialogs.h"
#include "host/Window.h"
#include "ui/DialogResources.h"
#include "ui/Dialogs.h"

namespace tevra {
namespace {

using host::DialogEvent;

TEST(SdlDialogs, CloseRequestCancelsTheOpenDialog) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    ASSERT_TRUE(host::OpenMainWindow("Tevra", {}, why)) << why;
    host::PlaceWindow(0, 0, 320, 260);
    // A dialog that never closed would hang the test: end it instead.
    alarm(60);

    // SDL turns SIGTERM into the request to end, which stays pending until
    // the main window takes it.
    std::raise(SIGTERM);

    // A speed entry and the maximum-speed box changed, not yet confirmed.
    host::DialogData data;
    data.text[dialog::SpeedPercent] = "50";
    data.checked[dialog::SpeedMaximum] = true;
    std::vector<DialogEvent> events;
    host::RunDialog(SpeedDialogResource(), data, [&](host::DialogData&, DialogEvent event, int) {
        events.push_back(event);
        return event == DialogEvent::Escape || event == DialogEvent::CloseBox;
    });
    EXPECT_EQ(events, std::vector<DialogEvent>{DialogEvent::Escape});

    // The speed dialog itself: 1000 ticks show as 10 %, which applied would
    // give 750 ticks.
    Options.lineTicks = 1000;
    Options.maxSpeed = 0;
    Options.refreshRate = 1;
    SpeedDialog();
    EXPECT_EQ(Options.lineTicks, 1000);
    EXPECT_EQ(Options.maxSpeed, 0);
    EXPECT_EQ(Options.refreshRate, 1);

    // The request to end is still there for the main window.
    host::EventKind kind = host::EventKind::Paint;
    for (int i = 0; i < 10 && kind != host::EventKind::Close; ++i) kind = host::WaitEvent().kind;
    EXPECT_EQ(kind, host::EventKind::Close);
    alarm(0);
    host::CloseMainWindow();
}

}  // namespace
}  // namespace tevra
