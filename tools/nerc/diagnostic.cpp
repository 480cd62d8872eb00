// nerc's words for its failures, a developer's tool's English, and text made safe for a terminal.
#include "diagnostic.h"

#include "ansi_text.h"
#include "source_file.h"

#include <cstdio>
#include <cstring>

std::string EnglishMessage(const Diagnostic &d) {
    const std::string cause = d.error ? std::strerror(d.error) : "unknown cause";
    switch (d.problem) {
    case Problem::InSource:
        return d.message;
    case Problem::CannotOpen:
        return "cannot open: " + cause;
    case Problem::CannotRead:
        return "cannot read: " + cause;
    case Problem::IsFolder:
        return "is a directory";
    case Problem::NotRegularFile:
        return "is not a regular file";
    case Problem::TooLarge:
        return "is over " + std::to_string(MaxSourceFileSize) + " bytes";
    case Problem::CannotCreate:
        return "cannot create: " + cause;
    case Problem::CannotWrite:
        return "cannot write: " + cause;
    case Problem::OutputNotRegular:
        return "cannot write: not a regular file";
    case Problem::OutputIsInput:
        return "cannot write: it is one of the inputs";
    case Problem::OutputLinkLoop:
        return "cannot write: too many levels of symbolic links";
    case Problem::NoQuoteLeft:
        return "no quote is left to take";
    }
    return d.message;
}

std::string EscapedForTerminal(std::string_view text) {
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        auto c = static_cast<unsigned char>(text[at]);
        size_t n = Utf8SequenceLength(text, at);
        bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (n == 0 || c < 0x20 || c == 0x7F || c1) {
            for (size_t end = at + (n ? n : 1); at < end; ++at) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[at]));
                shown += hex;
            }
        } else {
            shown += text.substr(at, n);
            at += n;
        }
    }
    return shown;
}
