// The console's reader of an NE file's string tables: the file mapped once, read in memory.
#include "ne_reader.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The image the reader is looking at, for the handler of SIGBUS: a fault in it comes from a
// file cut short under the reader. The pages from the faulting one to the end become zeros and
// the fault is noted; the read that met it then fails. Any other SIGBUS goes to the handling
// there was before, as if this one had never been.
//
// In .data, not .bss: there they share the page of the words that the program's start writes
// already, where the viewer's larger statics would leave them a page of their own, one fault
// more for every quote.
#define FAULT_STATE [[gnu::section(".data")]] constinit
FAULT_STATE const uint8_t *volatile ImageBeingRead = nullptr;
FAULT_STATE volatile size_t SizeBeingRead = 0;
FAULT_STATE volatile sig_atomic_t FaultInRead = 0;
FAULT_STATE size_t PageSize = 0;
FAULT_STATE bool HandlingFaults = false;
FAULT_STATE struct sigaction FaultsBefore = {};
#undef FAULT_STATE

void OnBusError(int signal, siginfo_t *info, void *) {
    int cause = errno;
    uintptr_t start = reinterpret_cast<uintptr_t>(ImageBeingRead);
    uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    size_t size = SizeBeingRead;
    // si_code above 0: a fault of the process's own, not a signal sent to it.
    if (info->si_code > 0 && start != 0 && at >= start && at - start < size) {
        uintptr_t page = at & ~uintptr_t(PageSize - 1);
        void *zeros = mmap(reinterpret_cast<void *>(page), start + size - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            FaultInRead = 1;
            errno = cause;
            return;
        }
    }
    sigaction(signal, &FaultsBefore, nullptr);
    // A fault happens again when the instruction does; a signal sent is sent again.
    if (info->si_code <= 0) raise(signal);
    errno = cause;
}

void HandleFaults() {
    // Written before anything here is read: the page of these statics then comes in once, as
    // the process's own, not first as the shared page of zeros.
    PageSize = size_t(getauxval(AT_PAGESZ));
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (HandlingFaults) return;
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    HandlingFaults = sigaction(SIGBUS, &action, &FaultsBefore) == 0;
}

void BeginRead(const ResourceFile *file) {
    SizeBeingRead = file->image.size();
    ImageBeingRead = file->image.data();
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Whether the file has changed under the reader, in this read or an earlier one.
bool EndRead(const ResourceFile *file) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    ImageBeingRead = nullptr;
    if (FaultInRead != 0) file->changed = true;
    FaultInRead = 0;
    return file->changed;
}

// A changed file fails as one that ends too soon.
int16_t Changed() {
    errno = 0;
    return -1;
}

// A file cut short fails as a read does, with no cause of the system's: errno 0 tells it.
int16_t CodeOf(NeCheck check) {
    if (check == NeCheck::Valid) return 0;
    if (check == NeCheck::NotNewExecutable) return 1;
    errno = 0;
    return -1;
}

// Only a regular file has a size to map; a pipe or a device would block or never end. The
// file's own empty path, not fstat: the C library's fstat hands the kernel an empty path of its
// own, whose page of the library a quote would fault in for that alone.
int16_t MapFile(int descriptor, NeBytes *image) {
    struct stat status;
    if (fstatat(descriptor, "", &status, AT_EMPTY_PATH) != 0) return -1;
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    if (!S_ISREG(status.st_mode)) return 1;
    if (status.st_size == 0) return 0;
    void *bytes = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (bytes == MAP_FAILED) return -1;
    *image = NeBytes(static_cast<const uint8_t *>(bytes), size_t(status.st_size));
    return 0;
}

// The slots past the ones in use are always zero: an index starts so, and is emptied by
// clearing the slots it used. A build then only sets the slots of the blocks it finds, and a
// file's index costs its own pages.
void EmptyIndex(StringBlockIndex *index) {
    // Written before the count of slots is read: the first page of a static index is then
    // faulted in once, as the process's own, not first as the shared page of zeros.
    index->count = 0;
    if (index->blocks > 0) memset(index->placeOf, 0, index->blocks * sizeof index->placeOf[0]);
    index->blocks = 0;
}

int16_t IndexStringBlocks(StringBlockIndex *index, const ResourceFile *file, uint16_t type) {
    EmptyIndex(index);
    size_t at = file->tablePosition + ne::AlignmentShiftSize;
    NeTypeRecord record;
    NeCheck found;
    while ((found = NextNeType(file->image, &at, &record)) == NeCheck::Valid &&
           record.typeId != ne::IntegerId(type)) {
    }
    if (found != NeCheck::Valid) return CodeOf(found);

    int16_t count = int16_t(record.count);
    if (count < 0) return 2;
    // The whole table must lie in the file, as a walk from its first record would find.
    if (count > 0 && !Holds(file->image, record.records, size_t(count) * ne::ResourceRecordSize)) {
        errno = 0;
        return -1;
    }
    // From the last record to the first, so that of two resources for one block the first is
    // the one kept, and a slot is only written: a page of the index read before it is written
    // would be faulted in twice, once as the shared page of zeros.
    const uint8_t *records = file->image.data() + record.records;
    for (int16_t i = int16_t(count - 1); i >= 0; i--) {
        const uint8_t *resource = records + size_t(i) * ne::ResourceRecordSize;
        uint16_t id = LittleEndian16(resource + ne::ResourceIdField);
        if (!ne::IsIntegerId(id) || ne::IdNumber(id) > LastStringBlock) continue;
        uint16_t block = ne::IdNumber(id);
        if (block >= index->blocks) index->blocks = uint16_t(block + 1);
        index->placeOf[block] = LittleEndian16(resource + ne::ResourceOffsetField);
    }
    index->count = count;
    return 0;
}

// String n's counted string, from the cursor when it lies before n in n's block, else from the
// block's start: either way the same strings are stepped over up to n, to the same end.
bool FindString(const ResourceFile *file, const StringBlockIndex &index, uint16_t number,
                StringCursor *cursor, NeCountedString *string) {
    uint16_t block = ne::StringBlockId(number);
    size_t position = size_t(index.placeOf[block]) * file->unit;
    unsigned steps = number % ne::StringsPerBlock;
    if (cursor != nullptr && cursor->at != 0 && ne::StringBlockId(cursor->number) == block &&
        cursor->number <= number) {
        position = cursor->at;
        steps = number - cursor->number;
    }
    if (position > file->image.size() ||
        !FindBlockString(file->image.subspan(position), steps, string))
        return false;
    if (cursor != nullptr) *cursor = {number, size_t(string->characters - 1 - file->image.data())};
    return true;
}

// Only what fits is read: the rest of a longer string may be past the end, unread.
int16_t CopyString(const ResourceFile *file, const StringBlockIndex &index, int16_t n, char *buffer,
                   int16_t size, StringCursor *cursor) {
    uint16_t number = uint16_t(n);
    uint16_t block = ne::StringBlockId(number);
    if (block >= index.blocks || index.placeOf[block] == 0) return 0;

    NeCountedString string;
    if (!FindString(file, index, number, cursor, &string)) {
        errno = 0;
        return -1;
    }
    size_t copy = string.length < size_t(size - 1) ? string.length : size_t(size - 1);
    if (copy > string.present) {
        errno = 0;
        return -1;
    }
    memcpy(buffer, string.characters, copy);
    buffer[copy] = '\0';
    return int16_t(copy);
}

// A string's end is read only where the whole string lies in the file, as it is then the end
// that a read of the whole string gives.
void CopyStringEnds(const ResourceFile *file, const StringBlockIndex &index, uint16_t block,
                    StringEnd ends[ne::StringsPerBlock]) {
    if (block >= index.blocks || index.placeOf[block] == 0) {
        for (unsigned k = 0; k < ne::StringsPerBlock; k++)
            ends[k] = {0, ""};
        return;
    }
    const uint8_t *bytes = file->image.data();
    const size_t size = file->image.size();
    size_t at = size_t(index.placeOf[block]) * file->unit;
    unsigned k = 0;
    for (; k < ne::StringsPerBlock && at < size; k++) {
        size_t length = bytes[at];
        size_t next = at + 1 + length;
        if (next > size) break;
        StringEnd &end = ends[k];
        constexpr size_t Kept = sizeof end.last - 1;
        if (length >= Kept) {
            // The eight bytes that end the string, less the first: its last seven and a zero.
            uint64_t word;
            static_assert(sizeof word == sizeof end.last);
            memcpy(&word, bytes + next - sizeof word, sizeof word);
            word = std::endian::native == std::endian::little ? word >> 8 : word << 8;
            memcpy(end.last, &word, sizeof word);
            end.length = Kept;
        } else {
            memcpy(end.last, bytes + next - length, length);
            end.last[length] = '\0';
            end.length = int16_t(length);
        }
        at = next;
    }
    // From the first string that runs past the end of the file, every one does.
    for (; k < ne::StringsPerBlock; k++)
        ends[k] = {-1, ""};
}

} // namespace

int16_t OpenResourceFile(const char *path, ResourceFile *file) {
    int descriptor = open(path, ResourceFileFlags);
    if (descriptor < 0) {
        file->changed = false;
        return -1;
    }
    return MapResourceFile(descriptor, file);
}

int16_t MapResourceFile(int descriptor, ResourceFile *file) {
    file->changed = false;
    file->image = {};
    file->descriptor = descriptor;
    int16_t result = MapFile(descriptor, &file->image);
    if (result != 0) {
        CloseResourceFile(file);
        return result;
    }
    HandleFaults();
    NeResourceTable table;
    BeginRead(file);
    NeCheck check = FindNeResourceTable(file->image, &table);
    result = EndRead(file) ? Changed() : CodeOf(check);
    if (result != 0) {
        CloseResourceFile(file);
        return result;
    }
    file->tablePosition = uint32_t(table.position);
    file->unit = uint16_t(1u << table.shift);
    return 0;
}

void CloseResourceFile(ResourceFile *file) {
    int cause = errno;
    if (file->image.data() != nullptr) {
        munmap(const_cast<uint8_t *>(file->image.data()), file->image.size());
    }
    file->image = {};
    if (file->descriptor >= 0) close(file->descriptor);
    file->descriptor = -1;
    errno = cause;
}

int16_t LoadStringBlockIndex(StringBlockIndex *index, ResourceFile *file, uint16_t type) {
    BeginRead(file);
    int16_t result = IndexStringBlocks(index, file, type);
    if (!EndRead(file)) return result;
    EmptyIndex(index);
    return Changed();
}

int16_t ReadString(const ResourceFile *file, const StringBlockIndex &index, int16_t n, char *buffer,
                   int16_t size, StringCursor *cursor) {
    BeginRead(file);
    int16_t result = CopyString(file, index, n, buffer, size, cursor);
    return EndRead(file) ? Changed() : result;
}

void ReadStringEnds(const ResourceFile *file, const StringBlockIndex &index, uint16_t block,
                    StringEnd ends[ne::StringsPerBlock]) {
    BeginRead(file);
    CopyStringEnds(file, index, block, ends);
    if (!EndRead(file)) return;
    for (unsigned k = 0; k < ne::StringsPerBlock; k++)
        ends[k] = {-1, ""};
}
