// Tevra's program entry: the application runs its main dialog until it closes.
#include "ui/EmulatorApp.h"

int main(int argc, char** argv) { return tevra::EmulatorApp(argc, argv); }
