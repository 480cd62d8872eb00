// The menu and dialog templates of the image, read from their Windows 3.x resource formats.
#pragma once

#include "win16.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#define MF_SEPARATOR 0x0000
#define MF_GRAYED 0x0001
#define MF_POPUP 0x0010
#define MF_END 0x0080
#define MF_HELP 0x4000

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
    UINT pointSize; // with DS_SETFONT
    std::string faceName;
    std::vector<DialogTemplateControl> controls;
};

#define DS_SETFONT 0x40L

// Nothing when the bytes end before the template does.
std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::span<const uint8_t> bytes);
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes);
