// Reads the STRINGTABLE resources of a 16-bit Windows (NE) executable, for a program that has
// no resource loader of its own. The file is mapped, not read: a quote costs the pages of its
// blocks, the whole list the whole file, and each page is read once.
//
// Every operation gives a 16-bit code: 0 for success, a positive code for a readable file that
// lacks what is needed, -1 for a failed open or read with the cause left in errno. A file that
// ends before what its headers promise sets no errno: the caller tells that case by errno == 0.
// So does a file cut short in place while it is read, which would otherwise end the program
// with SIGBUS at the first page past its new end.
#pragma once

#include "ne_format.h"
#include "ne_image_reader.h"

#include <cstdint>
#include <fcntl.h>

struct ResourceFile {
    NeBytes image;              // the mapped file; empty when closed
    int descriptor = -1;        // the file, open until it is closed; -1 when closed
    uint32_t tablePosition = 0; // new-header position + resource-table offset
    uint16_t unit = 0;          // alignment unit: 1 << shift count
    // The file was cut short while it was read, and what is mapped past its new end reads as
    // zeros: from then on every read of it fails, as for a file that ends too soon.
    mutable bool changed = false;
};

// How the reader opens a file: only for reading, and without waiting for a writer on a FIFO.
inline constexpr int ResourceFileFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// 0: ready. 1: not a Windows executable (an alignment shift above 15 counts as not one), or
// not a regular file (a directory fails with EISDIR). -1: open or read failed. The file is
// closed on any non-zero result.
int16_t OpenResourceFile(const char *path, ResourceFile *file);
// The same for a file opened already with ResourceFileFlags, which is the file's from then on.
int16_t MapResourceFile(int descriptor, ResourceFile *file);
// Undoes the mapping and closes the file. A program that reads until it exits may leave both
// to the exit.
void CloseResourceFile(ResourceFile *file);

// Every block a string number can name: 16-bit numbers, sixteen to a block.
inline constexpr uint16_t LastStringBlock = ne::StringBlockId(UINT16_MAX);

// The string blocks by number, each with its place in the file. It has room for every block, so
// that building it needs no allocator, and only the slots up to the highest block of the file are
// written: the viewer keeps one in static storage, where the rest is never touched. Slots of 16
// bits: those of every block of a collection, up to the count entry's, lie in 4 KB.
struct StringBlockIndex {
    int16_t count = 0;   // resources of the type
    uint16_t blocks = 0; // slots in use: the highest numbered block + 1; 0 when empty
    // The block's offset in alignment units, or 0 for no block: a block at the very start of the
    // file would be its DOS header, and is taken for none.
    uint16_t placeOf[LastStringBlock + 1] = {};
};

// 0: built, for a type of the format (ne::StringType). 1: no resources of this type. 2: more
// resources than 16 signed bits number, which the index does not take. -1: the table runs past
// the end of the file. Anything but 0 leaves the index empty. An index may be built again from
// another file.
int16_t LoadStringBlockIndex(StringBlockIndex *index, ResourceFile *file, uint16_t type);

// Where the string read last lies, for a walk through the strings: one after it in its block
// is found from there, not from the block's start, so that a walk reads each block once.
struct StringCursor {
    uint16_t number = 0; // the string whose length byte is at `at`
    size_t at = 0;       // in the file; 0 for none yet
};

// Reads string n, cut to size - 1 characters and terminated. Gives the characters stored (0
// also when its block is absent, leaving the buffer untouched) or -1 when the block runs past
// the end of the file. With a cursor, n is found from it where it can be, and it is left at n.
int16_t ReadString(const ResourceFile *file, const StringBlockIndex &index, int16_t n, char *buffer,
                   int16_t size, StringCursor *cursor = nullptr);

// The end of a string, as a walk through the strings looks at each: its continuation mark, its
// category.
struct StringEnd {
    // The characters in last: the string's last 7, or all of a shorter one; 0 also for an
    // absent block, -1 for a string that runs past the end of the file.
    int16_t length;
    char last[8]; // terminated
};

// The ends of the sixteen strings of block `block`, string k's in ends[k], each found from the
// one before it: a walk reads a block once, and copies of each string only its end. Where the
// file was found cut short, every end is -1.
void ReadStringEnds(const ResourceFile *file, const StringBlockIndex &index, uint16_t block,
                    StringEnd ends[ne::StringsPerBlock]);
