// The menu and dialog templates of the image, read from their Windows 3.x resource formats.
#pragma once

#include "template_records.h"

#include <optional>
#include <span>
#include <vector>

// Nothing when the bytes end before the template does.
std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::span<const uint8_t> bytes);
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes);
