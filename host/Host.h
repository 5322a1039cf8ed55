// All the platform services at once. Each service has its own header, which
// the code that uses it includes; this one only gathers them.
//
// Two implementations exist: the SDL one for the program (host/sdl) and a
// scriptable one that tests link instead (host/test). Nothing is called per
// instruction except the speaker gate, and only in the modes that drive the
// speaker.
#pragma once

#include "host/Dialogs.h"
#include "host/Input.h"
#include "host/Resources.h"
#include "host/Sound.h"
#include "host/Speaker.h"
#include "host/Time.h"
#include "host/Window.h"
