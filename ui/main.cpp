// Tevra's program entry: the application runs its main dialog until it closes.
#include "ui/EmulatorApp.h"

int main() { return tevra::EmulatorApp(); }
