// Whether the desktop's screen saver or screen locker runs now.
#pragma once

bool ScreenSaverRuns();
