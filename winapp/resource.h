/* Resource ids shared by the program and its resource script (plain definitions: the resource
 * compiler reads this file too). */
#ifndef RESOURCE_H
#define RESOURCE_H

#include "../quotes/format/quote_ids.h"

#define IDI_PROGRAM 1

/* menu "MenuPpal" */
#define IDM_CONFIG 10
#define IDM_ABOUT 20
#define IDM_EXIT 30
#define IDM_COPY 40

/* dialog "DlgConfig" */
#define IDC_VISIBLE_ARROWS 100
#define IDC_HIDDEN_ARROWS 101
#define IDC_VISIBLE 102
#define IDC_HIDDEN 103
#define IDC_SOUND 104
#define IDC_SHOW_ICONS 105
#define IDC_TEXT_FONT 106
#define IDC_TEXT_FONT_NAME 107
#define IDC_TRY_SOUND 108
#define IDC_AUTHOR_FONT 109
#define IDC_AUTHOR_FONT_NAME 110

/* dialog "DlgAcerca" */
#define IDC_QUOTE_TOTAL 10

#endif
