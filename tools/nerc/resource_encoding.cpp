// The resources a script declares, in their binary forms: string blocks, menus, dialogs, icons.
#include "resource_encoding.h"

#include "byte_writer.h"

#include <utility>

namespace {

void MenuItems(ByteWriter &w, const std::vector<rc::MenuItem> &items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const rc::MenuItem &item = items[i];
        uint16_t flags = item.flags | (item.popup ? ne::MenuPopup : 0) |
                         (i + 1 == items.size() ? ne::MenuEnd : 0);
        w.U16(flags);
        if (!item.popup) w.U16(item.id);
        w.Zstring(item.text);
        if (item.popup) MenuItems(w, item.items);
    }
}

} // namespace

std::vector<ResourceData> EncodeStringBlocks(const std::map<uint16_t, std::string> &strings) {
    std::vector<ResourceData> blocks;
    for (auto it = strings.begin(); it != strings.end();) {
        const uint16_t block = ne::StringBlockId(it->first);
        const unsigned first = (block - 1u) * ne::StringsPerBlock;
        ByteWriter w;
        for (unsigned n = first; n < first + ne::StringsPerBlock; ++n) {
            auto s = strings.find(static_cast<uint16_t>(n));
            w.Pstring(s == strings.end() ? "" : s->second);
        }
        blocks.push_back({ne::StringType, {true, block, ""}, std::move(w.bytes)});
        while (it != strings.end() && ne::StringBlockId(it->first) == block)
            ++it;
    }
    return blocks;
}

std::string EncodeMenu(const rc::Menu &menu) {
    ByteWriter w;
    w.U16(0); // version
    w.U16(0); // no header beyond these two words
    MenuItems(w, menu.items);
    return w.bytes;
}

std::string EncodeDialog(const rc::Dialog &dialog) {
    ByteWriter w;
    w.U32(dialog.style);
    w.U8(static_cast<unsigned>(dialog.controls.size()));
    w.U16(static_cast<uint16_t>(dialog.x));
    w.U16(static_cast<uint16_t>(dialog.y));
    w.U16(static_cast<uint16_t>(dialog.cx));
    w.U16(static_cast<uint16_t>(dialog.cy));
    w.U8(0); // no menu
    w.U8(0); // the standard dialog class
    w.Zstring(dialog.caption);
    if (dialog.hasFont) {
        w.U16(dialog.fontSize);
        w.Zstring(dialog.fontFace);
    }
    for (const rc::DialogControl &c : dialog.controls) {
        w.U16(static_cast<uint16_t>(c.x));
        w.U16(static_cast<uint16_t>(c.y));
        w.U16(static_cast<uint16_t>(c.cx));
        w.U16(static_cast<uint16_t>(c.cy));
        w.U16(c.id);
        w.U32(c.style);
        w.U8(static_cast<unsigned>(c.cls));
        if (c.textIsOrdinal) {
            w.U8(ne::OrdinalMarker);
            w.U16(c.textOrdinal);
        } else {
            w.Zstring(c.text);
        }
        w.U8(0); // no creation data
    }
    return w.bytes;
}

std::string EncodeGroupIcon(const std::vector<rc::IconImage> &images, uint16_t firstImage) {
    ByteWriter w;
    w.U16(0);
    w.U16(ne::GroupOfIcons);
    w.U16(static_cast<unsigned>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const rc::IconImage &img = images[i];
        w.U8(img.width);
        w.U8(img.height);
        w.U8(img.colorCount);
        w.U8(0);
        w.U16(img.planes);
        w.U16(img.bitCount);
        w.U32(static_cast<uint32_t>(img.dib.size()));
        w.U16(static_cast<unsigned>(firstImage + i));
    }
    return w.bytes;
}
