// The menu and dialog templates of an image as records: what the core reads from their
// resource formats and a host builds its menus and dialogs from.
#pragma once

#include "win16.h"

#include <string>
#include <vector>

struct MenuTemplateItem {
    UINT flags; // MF_POPUP, MF_HELP (placed at the right end of the bar), MF_GRAYED ...
    UINT id;    // of a command; 0 with no text is a separator
    std::string text;
    std::vector<MenuTemplateItem> items; // of a popup
};

struct DialogTemplateControl {
    int16_t x, y, cx, cy; // dialog units
    UINT id;
    DWORD style;
    std::string className; // "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"
    std::string text;
    UINT textOrdinal; // when the text names a resource by number (an icon's), else 0
};

struct DialogTemplate {
    DWORD style;
    int16_t x, y, cx, cy;
    std::string menuName;
    std::string className;
    std::string caption;
    UINT pointSize; // when the style asks for the template's own font
    std::string faceName;
    std::vector<DialogTemplateControl> controls;
};
