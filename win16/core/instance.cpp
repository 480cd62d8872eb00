// Instances and the resource calls: strings, icons, the cursor, menu and dialog templates.
#include "instance.h"

#include "core_state.h"
#include "letter_case.h"
#include "ne_format.h"
#include "resource_templates.h"

#include <algorithm>
#include <cstring>

namespace {

// The arrow is the only cursor the program asks for; the host draws its own.
constexpr HCURSOR ArrowCursor = 1;

ProgramName NameOfModule(std::string module) {
    std::string lower = module;
    for (char &c : lower)
        c = LowerLetter(c);
    return {std::move(module), std::move(lower)};
}

} // namespace

const ProgramName &Win16ProgramName() {
    static const ProgramName name = NameOfModule(ReadNeModuleName(Win16EmbeddedImage()));
    return name;
}

HINSTANCE Win16LoadInstance(std::span<const uint8_t> image) {
    std::vector<NeResource> resources;
    if (!ReadNeResources(image, &resources)) return 0;
    HINSTANCE handle = FreeHandleIn(Core().instances, Core().lastInstance);
    Core().instances[handle] = std::move(resources);
    return handle;
}

const NeResource *FindInstanceResource(HINSTANCE instance, LPCSTR name, uint16_t type) {
    auto it = Core().instances.find(instance);
    if (it == Core().instances.end() || !name) return nullptr;
    bool numbered = IS_INTRESOURCE(name);
    auto number = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    for (const NeResource &r : it->second)
        if (r.type == type && (numbered ? r.id == number : r.id == 0 && NameEquals(r.name, name)))
            return &r;
    return nullptr;
}

std::optional<std::vector<MenuTemplateItem>> LoadMenuTemplate(HINSTANCE instance, LPCSTR name) {
    const NeResource *r = FindInstanceResource(instance, name, ne::MenuType);
    return r ? ParseMenuTemplate(r->data) : std::nullopt;
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name) {
    const NeResource *r = FindInstanceResource(instance, name, ne::DialogType);
    return r ? ParseDialogTemplate(r->data) : std::nullopt;
}

const IconPixels *IconImage(HICON icon) {
    auto it = Core().icons.find(icon);
    return it == Core().icons.end() ? nullptr : &it->second;
}

// Strings live sixteen to a block, each a length byte and its characters.
int16_t WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    const NeResource *block =
        FindInstanceResource(instance, MAKEINTRESOURCE(ne::StringBlockId(id)), ne::StringType);
    if (!block) return 0;
    NeCountedString string;
    if (!FindBlockString(block->data, id % ne::StringsPerBlock, &string)) return 0;
    size_t length = std::min(string.present, static_cast<size_t>(size - 1));
    memcpy(buffer, string.characters, length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}

// The group's image nearest the system icon size.
HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
    const NeResource *group = FindInstanceResource(instance, name, ne::GroupIconType);
    std::optional<uint16_t> image =
        group ? ChooseGroupIconImage(group->data, SystemIconSize, SystemIconSize) : std::nullopt;
    const NeResource *bits =
        image ? FindInstanceResource(instance, MAKEINTRESOURCE(*image), ne::IconType) : nullptr;
    std::optional<IconPixels> pixels = bits ? DecodeIconImage(bits->data) : std::nullopt;
    if (!pixels) return 0;
    HICON handle = FreeHandleIn(Core().icons, Core().lastIcon);
    Core().icons[handle] = std::move(*pixels);
    return handle;
}

BOOL WINAPI DestroyIcon(HICON icon) {
    return Core().icons.erase(icon) ? TRUE : FALSE;
}

HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) {
    return !instance && name == IDC_ARROW ? ArrowCursor : 0;
}
