// A text buffer with a guarded tail: an operation is given size bytes, and every byte past them
// must still hold the guard afterwards.
#pragma once

#include "quotes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

struct GuardedBuffer {
    static constexpr char Guard = '\x7f'; // never in a quote
    std::array<char, QuoteBufferSize + 64> bytes;
    int16_t size;
};

// Every byte holds the guard, so even a write at the start of a buffer of size 0 shows.
inline GuardedBuffer MakeGuardedBuffer(int16_t size) {
    GuardedBuffer buffer;
    buffer.bytes.fill(GuardedBuffer::Guard);
    buffer.size = size;
    return buffer;
}

inline GuardedBuffer MakeGuardedBuffer(const std::string &text, int16_t size) {
    GuardedBuffer buffer = MakeGuardedBuffer(size);
    std::memcpy(buffer.bytes.data(), text.c_str(), text.size() + 1);
    return buffer;
}

inline bool GuardIntact(const GuardedBuffer &buffer) {
    return std::all_of(buffer.bytes.begin() + buffer.size, buffer.bytes.end(),
                       [](char c) { return c == GuardedBuffer::Guard; });
}

// The text, which must end inside the buffer's size.
inline std::string TextOf(const GuardedBuffer &buffer) {
    const char *text = buffer.bytes.data();
    return std::string(text, strnlen(text, static_cast<size_t>(buffer.size)));
}

inline bool TerminatedInside(const GuardedBuffer &buffer) {
    return strnlen(buffer.bytes.data(), static_cast<size_t>(buffer.size)) <
           static_cast<size_t>(buffer.size);
}
