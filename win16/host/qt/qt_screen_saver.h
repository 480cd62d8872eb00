// Whether the desktop's screen saver or screen locker runs now, or the session is locked.
#pragma once

bool ScreenSaverRuns();
