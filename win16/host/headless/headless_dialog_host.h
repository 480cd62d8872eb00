// The headless host's dialog calls, as the host table of headless.cpp holds them.
#pragma once

#include "host.h"

void HeadlessForgetDialogs();
bool HeadlessDialogCreated(HWND dialog, HWND owner, const HostWindowSpec &request);
bool HeadlessCreateControl(HWND control, HWND dialog, const HostControlSpec &request);
void HeadlessUpdateControl(HWND control, const HostControlState &state);
void HeadlessFocusControl(HWND control);
int16_t HeadlessShowMessageBox(HWND owner, const char *text, const char *caption, UINT type);
bool HeadlessChooseFont(HWND owner, DWORD flags, LOGFONT &font, int16_t &pointSize);
