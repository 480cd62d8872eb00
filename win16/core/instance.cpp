// Instances and the resource calls: strings, icons, the cursor, menu and dialog templates.
#include "instance.h"

#include "core_state.h"
#include "letter_case.h"
#include "ne_format.h"
#include "resource_templates.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// The arrow is the only cursor the program asks for; the host draws its own.
constexpr HCURSOR ArrowCursor = 1;

ProgramName NameOfModule(std::string module) {
    std::string lower = module;
    for (char &c : lower)
        c = LowerLetter(c);
    return {std::move(module), std::move(lower)};
}

// The bytes of the file from offset on, as many of size as it still has: a file cut short
// since it was opened gives fewer, where a mapped one would end the program with SIGBUS.
size_t ReadFileAt(int file, size_t offset, uint8_t *into, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(file, into + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

HINSTANCE AddInstance(InstanceImage image) {
    HINSTANCE handle = FreeHandleIn(Core().instances, Core().lastInstance);
    Core().instances[handle] = std::move(image);
    return handle;
}

const NeResource *FindInstanceResource(const InstanceImage &image, LPCSTR name, uint16_t type) {
    bool numbered = IS_INTRESOURCE(name);
    auto number = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    for (const NeResource &r : image.resources)
        if (r.type == type && (numbered ? r.id == number : r.id == 0 && NameEquals(r.name, name)))
            return &r;
    return nullptr;
}

// A resource of a type of the format, by number (MAKEINTRESOURCE) or by name, ignoring case:
// its bytes in the image in memory, or read from the module file into *copy, only as long as
// the resource is needed.
std::optional<std::span<const uint8_t>>
InstanceResource(HINSTANCE instance, LPCSTR name, uint16_t type, std::vector<uint8_t> *copy) {
    auto it = Core().instances.find(instance);
    if (it == Core().instances.end() || !name) return std::nullopt;
    const InstanceImage &image = it->second;
    const NeResource *r = FindInstanceResource(image, name, type);
    if (!r) return std::nullopt;
    if (image.file < 0) return image.bytes.subspan(r->offset, r->length);
    copy->resize(r->length);
    return std::span<const uint8_t>(*copy).first(
        ReadFileAt(image.file, r->offset, copy->data(), r->length));
}

} // namespace

const ProgramName &Win16ProgramName() {
    static const ProgramName name = NameOfModule(ReadNeModuleName(Win16EmbeddedImage()));
    return name;
}

HINSTANCE Win16LoadInstance(std::span<const uint8_t> image) {
    InstanceImage instance{.bytes = image, .resources = {}};
    if (!ReadNeResources(image, image.size(), &instance.resources)) return 0;
    return AddInstance(std::move(instance));
}

// The table is read from the file's head, never more of it than a table can fill.
HINSTANCE Win16LoadFileInstance(int file, size_t size) {
    size_t length = std::min(size, NeTableReach);
    auto head = std::make_unique_for_overwrite<uint8_t[]>(length);
    InstanceImage instance{.bytes = {}, .file = file, .resources = {}};
    if (ReadFileAt(file, 0, head.get(), length) != length ||
        !ReadNeResources({head.get(), length}, size, &instance.resources)) {
        close(file);
        return 0;
    }
    return AddInstance(std::move(instance));
}

void CloseInstanceFiles() {
    for (auto &[handle, image] : Core().instances)
        if (image.file >= 0) close(image.file);
}

std::optional<std::vector<MenuTemplateItem>> LoadMenuTemplate(HINSTANCE instance, LPCSTR name) {
    std::vector<uint8_t> copy;
    auto bytes = InstanceResource(instance, name, ne::MenuType, &copy);
    return bytes ? ParseMenuTemplate(*bytes) : std::nullopt;
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name) {
    std::vector<uint8_t> copy;
    auto bytes = InstanceResource(instance, name, ne::DialogType, &copy);
    return bytes ? ParseDialogTemplate(*bytes) : std::nullopt;
}

const IconPixels *IconImage(HICON icon) {
    auto it = Core().icons.find(icon);
    return it == Core().icons.end() ? nullptr : &it->second;
}

// Strings live sixteen to a block, each a length byte and its characters.
int16_t WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    std::vector<uint8_t> copy;
    auto block =
        InstanceResource(instance, MAKEINTRESOURCE(ne::StringBlockId(id)), ne::StringType, &copy);
    NeCountedString string;
    if (!block || !FindBlockString(*block, id % ne::StringsPerBlock, &string)) return 0;
    size_t length = std::min(string.present, static_cast<size_t>(size - 1));
    memcpy(buffer, string.characters, length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}

// The group's image nearest the system icon size.
HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
    std::vector<uint8_t> groupCopy, bitsCopy;
    auto group = InstanceResource(instance, name, ne::GroupIconType, &groupCopy);
    std::optional<uint16_t> image =
        group ? ChooseGroupIconImage(*group, SystemIconSize, SystemIconSize) : std::nullopt;
    auto bits = image ? InstanceResource(instance, MAKEINTRESOURCE(*image), ne::IconType, &bitsCopy)
                      : std::nullopt;
    std::optional<IconPixels> pixels = bits ? DecodeIconImage(*bits) : std::nullopt;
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
