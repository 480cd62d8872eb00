// The console's reader of an NE file's string tables: the file mapped once, read in memory.
#include "ne_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file cut short fails as a read does, with no cause of the system's: errno 0 tells it.
int16_t CodeOf(NeCheck check) {
    if (check == NeCheck::Valid) return 0;
    if (check == NeCheck::NotNewExecutable) return 1;
    errno = 0;
    return -1;
}

// Only a regular file has a size to map; a pipe or a device would block or never end. The
// open itself does not wait for a writer on a FIFO.
int16_t MapFile(const char *path, NeBytes *image) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status;
    int16_t result = 0;
    if (fstat(fd, &status) != 0) {
        result = -1;
    } else if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        result = -1;
    } else if (!S_ISREG(status.st_mode)) {
        result = 1;
    } else if (status.st_size > 0) {
        void *bytes = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes == MAP_FAILED) {
            result = -1;
        } else {
            *image = NeBytes(static_cast<const uint8_t *>(bytes), size_t(status.st_size));
        }
    }
    int cause = errno;
    close(fd);
    errno = cause;
    return result;
}

} // namespace

int16_t OpenResourceFile(const char *path, ResourceFile *file) {
    int16_t result = MapFile(path, &file->image);
    if (result != 0) return result;
    NeResourceTable table;
    result = CodeOf(FindNeResourceTable(file->image, &table));
    if (result != 0) {
        CloseResourceFile(file);
        return result;
    }
    file->tablePosition = uint32_t(table.position);
    file->unit = uint16_t(1u << table.shift);
    return 0;
}

void CloseResourceFile(ResourceFile *file) {
    if (file->image.data() != nullptr) {
        munmap(const_cast<uint8_t *>(file->image.data()), file->image.size());
    }
    file->image = {};
}

int16_t LoadStringBlockIndex(StringBlockIndex *index, ResourceFile *file, uint16_t type) {
    index->count = 0;
    index->blocks = 0;
    size_t at = file->tablePosition + ne::AlignmentShiftSize;
    NeTypeRecord record;
    NeCheck found;
    while ((found = NextNeType(file->image, &at, &record)) == NeCheck::Valid &&
           record.typeId != ne::IntegerId(type)) {
    }
    if (found != NeCheck::Valid) return CodeOf(found);

    int16_t count = int16_t(record.count);
    if (count < 0) return 2;
    for (int16_t i = 0; i < count; i++) {
        NeResourceRecord resource;
        if (!ReadNeResourceRecord(file->image, record, uint16_t(i), &resource)) {
            index->blocks = 0;
            errno = 0;
            return -1;
        }
        if (!ne::IsIntegerId(resource.id) || ne::IdNumber(resource.id) > LastStringBlock) continue;
        uint16_t block = ne::IdNumber(resource.id);
        // Slots are cleared as the blocks reach them, so a file's index costs its own pages.
        if (block >= index->blocks) {
            memset(&index->placeOf[index->blocks], 0,
                   (block + 1u - index->blocks) * sizeof index->placeOf[0]);
            index->blocks = uint16_t(block + 1);
        }
        // The first of two resources for one block is the one read.
        if (index->placeOf[block] == 0) index->placeOf[block] = BlockPresent | resource.offset;
    }
    index->count = count;
    return 0;
}

int16_t ReadString(const ResourceFile *file, const StringBlockIndex &index, int16_t n, char *buffer,
                   int16_t size) {
    uint16_t number = uint16_t(n);
    uint16_t block = ne::StringBlockId(number);
    if (block >= index.blocks || index.placeOf[block] == 0) return 0;

    size_t position = size_t(index.placeOf[block] & ~BlockPresent) * file->unit;
    NeCountedString string;
    if (position > file->image.size() ||
        !FindBlockString(file->image.subspan(position), number % ne::StringsPerBlock, &string)) {
        errno = 0;
        return -1;
    }
    // Only what fits is read: the rest of a longer string may be past the end, unread.
    size_t copy = string.length < size_t(size - 1) ? string.length : size_t(size - 1);
    if (copy > string.present) {
        errno = 0;
        return -1;
    }
    memcpy(buffer, string.characters, copy);
    buffer[copy] = '\0';
    return int16_t(copy);
}
