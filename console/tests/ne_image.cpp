#include "ne_image.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr size_t NewHeaderSize = 64;

void PutDword(Bytes &bytes, size_t position, uint32_t value) {
    PutWord(bytes, position, uint16_t(value));
    PutWord(bytes, position + 2, uint16_t(value >> 16));
}

void AppendWord(Bytes &bytes, uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

} // namespace

void PutWord(Bytes &bytes, size_t position, uint16_t value) {
    if (bytes.size() < position + 2) bytes.resize(position + 2);
    bytes[position] = uint8_t(value);
    bytes[position + 1] = uint8_t(value >> 8);
}

Bytes BuildNeImage(const FixtureImage &image) {
    Bytes bytes(image.newHeaderOffset + NewHeaderSize, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutWord(bytes, 24, image.relocationOffset);
    PutDword(bytes, 60, image.newHeaderOffset);
    for (size_t i = 0; i < image.signature.size(); i++) {
        bytes[image.newHeaderOffset + i] = uint8_t(image.signature[i]);
    }
    PutWord(bytes, image.newHeaderOffset + 36, NewHeaderSize); // the table follows the header

    // The table first, with the data offsets patched in once the data is placed after it.
    AppendWord(bytes, image.shiftCount);
    std::vector<std::pair<size_t, const Bytes *>> offsetFields;
    for (const FixtureType &type : image.types) {
        AppendWord(bytes, type.typeId);
        AppendWord(bytes, uint16_t(type.resources.size()));
        bytes.insert(bytes.end(), 4, 0);
        for (const FixtureResource &resource : type.resources) {
            offsetFields.emplace_back(bytes.size(), &resource.data);
            AppendWord(bytes, 0);                              // offset
            AppendWord(bytes, uint16_t(resource.data.size())); // length
            AppendWord(bytes, 0x0030);                         // flags
            AppendWord(bytes, resource.id);
            bytes.insert(bytes.end(), 4, 0); // handle, usage
        }
    }
    AppendWord(bytes, 0);

    const size_t unit = size_t(1) << (image.shiftCount & 0xFF);
    for (auto [field, data] : offsetFields) {
        bytes.resize((bytes.size() + unit - 1) / unit * unit, 0);
        PutWord(bytes, field, uint16_t(bytes.size() / unit));
        bytes.insert(bytes.end(), data->begin(), data->end());
    }
    return bytes;
}

Bytes StringBlock(const std::map<int, std::string> &strings) {
    Bytes block;
    for (int position = 0; position < 16; position++) {
        auto found = strings.find(position);
        std::string text = found == strings.end() ? "" : found->second;
        block.push_back(uint8_t(text.size()));
        block.insert(block.end(), text.begin(), text.end());
    }
    return block;
}

FixtureImage StringTableImage(const std::map<int, std::string> &strings) {
    std::map<int, std::map<int, std::string>> blocks;
    for (const auto &[n, text] : strings)
        blocks[n / 16 + 1][n % 16] = text;
    FixtureType type = {0x8006, {}};
    for (const auto &[k, block] : blocks) {
        type.resources.push_back({uint16_t(0x8000 | k), StringBlock(block)});
    }
    FixtureImage image;
    image.types = {{0x800E, {{0x8001, Bytes(20, 0xAA)}}}, type}; // an icon group first
    return image;
}

void WriteBytes(const std::filesystem::path &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "refranod-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
