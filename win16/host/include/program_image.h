// A program's NE image as the layer holds it: the image built into the program, the module
// name that the program is known by, and what the core reads from an image loaded as an
// instance. The layer's main, the hosts and the tests share these.
#pragma once

#include "icon_pixels.h"
#include "template_records.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The image that win16_embed_image built into the program; every program on the layer has one.
std::span<const uint8_t> Win16EmbeddedImage();
// The version of the build the program comes from, written beside its image.
const char *Win16ProgramVersion();
// What the program is, in one line for people (UTF-8), written beside its image.
const char *Win16ProgramSummary();
// The program's own "--" options, each alone on its command line, with the line the help gives
// it (UTF-8): the layer passes them to WinMain.
struct ProgramOption {
    const char *name;
    const char *help;
};
std::span<const ProgramOption> Win16ProgramOptions();

// The program's name: its embedded image's module name (the first entry of the resident name
// table) as written, and in lower case (A to Z), as a desktop and a settings folder want it.
// Both are empty when the image has no module name.
struct ProgramName {
    std::string module;
    std::string lowerCase;
};
const ProgramName &Win16ProgramName();

// The image must outlive the instance (an embedded image lives as long as the program).
// 0 when it is not an NE image with a resource table.
HINSTANCE Win16LoadInstance(std::span<const uint8_t> image);

// The program's instance, from its module file (the module's name in capitals and ".EXE", found
// beside program, in the user's data folder or in the system's, in a folder named after the module
// in lower case), or from the built-in image (the embedded one) when there is none. A file found
// but not a valid module is passed over for the built-in image, with a line on standard error.
HINSTANCE Win16LoadProgramInstance(const char *program, std::span<const uint8_t> builtIn);

std::optional<std::vector<MenuTemplateItem>> LoadMenuTemplate(HINSTANCE instance, LPCSTR name);
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name);
const IconPixels *IconImage(HICON icon);
