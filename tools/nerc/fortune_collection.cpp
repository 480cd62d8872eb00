// Reading a fortune file as a plain collection: its encoding, overstrike, the characters
// Windows-1252 lacks, author lines, and the quotes the programs could not show as written.
#include "fortune_collection.h"

#include "ansi_text.h"
#include "code_page_1252.h"
#include "source_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_view_literals;

// The accented letter that a letter struck over a spacing accent shows, in Windows-1252.
struct AccentRow {
    char mark;
    std::string_view letters, accented;
};
constexpr AccentRow Accents[] = {
    {'\'', "aeiouyAEIOUY", "\xE1\xE9\xED\xF3\xFA\xFD\xC1\xC9\xCD\xD3\xDA\xDD"},
    {'`', "aeiouAEIOU", "\xE0\xE8\xEC\xF2\xF9\xC0\xC8\xCC\xD2\xD9"},
    {'^', "aeiouAEIOU", "\xE2\xEA\xEE\xF4\xFB\xC2\xCA\xCE\xD4\xDB"},
    {'"', "aeiouyAEIOUY", "\xE4\xEB\xEF\xF6\xFC\xFF\xC4\xCB\xCF\xD6\xDC\x9F"},
    {'~', "anoANO", "\xE3\xF1\xF5\xC3\xD1\xD5"},
    {',', "cC", "\xE7\xC7"},
};

// What a printer shows where `over` is struck over `shown`: an underline or a blank adds
// nothing, a letter and an accent make the accented letter, otherwise the later one stands.
char Overstrike(char shown, char over) {
    if (over == '_' || over == ' ') return shown == ' ' ? over : shown;
    if (shown == '_' || shown == ' ') return over;
    for (const AccentRow &row : Accents) {
        char letter = shown == row.mark ? over : over == row.mark ? shown : '\0';
        size_t k = letter ? row.letters.find(letter) : std::string_view::npos;
        if (k != std::string_view::npos) return row.accented[k];
    }
    return over;
}

// Appends one line to text with its backspaces worked out: each moves back a column, and what
// follows is struck over what stands there.
void AppendStruckOut(std::string_view line, std::string &text) {
    if (line.find('\b') == std::string_view::npos) {
        text += line;
        return;
    }
    const size_t start = text.size();
    size_t column = 0;
    for (char c : line) {
        if (c == '\b') {
            column -= column > 0;
        } else if (start + column < text.size()) {
            text[start + column] = Overstrike(text[start + column], c);
            ++column;
        } else {
            text += c;
            ++column;
        }
    }
}

// The locale whose tables transliterate, the same under every user's locale.
locale_t TransliterationLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// One character (UTF-8) in Windows-1252 letters, or "" when there is no fair likeness. The
// converter is opened once: a file in a script 1252 lacks meets it at every character.
std::string Transliterate(std::string_view character) {
    static const iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    locale_t previous = TransliterationLocale() ? uselocale(TransliterationLocale()) : locale_t{};
    std::string in(character), out(16, '\0');
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    if (previous) uselocale(previous);
    out.resize(out.size() - outLeft);
    return converted && inLeft == 0 && out != "?" ? out : "";
}

// A line of a UTF-8 text in Windows-1252; the characters with no likeness there become '?'
// and are added to missing, each once.
std::string Utf8LineToAnsi(std::string_view line, std::string &missing) {
    std::string ansi;
    while (!line.empty()) {
        std::string part;
        size_t bad = 0;
        bool whole = Utf8ToAnsiExact(line, part, bad);
        ansi += part;
        if (whole) break;
        // A byte that is no UTF-8 (the file changed since it was found to be UTF-8) is one
        // character with no likeness.
        std::string_view character =
            line.substr(bad, std::max<size_t>(Utf8SequenceLength(line, bad), 1));
        std::string likeness = Transliterate(character);
        if (likeness.empty()) {
            likeness = "?";
            if (missing.find(character) == std::string::npos)
                missing += std::string(missing.empty() ? "" : " ") + std::string(character);
        }
        ansi += likeness;
        line.remove_prefix(bad + character.size());
    }
    return ansi;
}

// The first character that neither program can show: a control other than line feed, tab and
// bell (a zero byte among them), or one of the bytes 1252 leaves undefined. -1 when there is
// none.
int Unshowable(std::string_view text) {
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) continue; // printable ASCII, most of any text
        if (((c < 0x20 && ch != '\n' && ch != '\t' && ch != '\a') || c == 0x7F) ||
            !IsDefinedAnsi(c))
            return c;
    }
    return -1;
}

struct Fault {
    FortuneProblem kind;
    std::string detail;
};

// Whether the programs would read part of a plain text as their markup, and which.
bool MarkupClash(std::string_view text, Fault &fault) {
    if (text.find(AuthorMarker) != std::string_view::npos)
        fault = {FortuneProblem::AuthorMarker, ""};
    else if (text.size() >= 2 && text[text.size() - 2] == '#')
        fault = {FortuneProblem::CategorySuffix, ""};
    else if (text.back() == ContinuationMark)
        fault = {FortuneProblem::ContinuationMark, ""};
    else {
        for (const Abbreviation &a : AbbreviationTable)
            if (text.ends_with(a.code)) {
                fault = {FortuneProblem::Abbreviation, a.code};
                return true;
            }
        return false;
    }
    return true;
}

// A last line that signs the quote, as fortune files do: blanks or tabs, "--" or an em dash
// (Windows-1252's 0x97), then the name. The name becomes the quote's author line, right after
// the quote text as the programs' marker requires. Nothing changes when there is no such line.
void MarkAuthor(std::string &text) {
    size_t eol = text.rfind('\n');
    if (eol == std::string::npos) return;
    std::string_view last = std::string_view(text).substr(eol + 1);
    size_t dash = last.find_first_not_of(" \t");
    if (dash == 0 || dash == std::string_view::npos) return;
    last.remove_prefix(dash);
    if (last.starts_with("--"))
        last.remove_prefix(2);
    else if (last.starts_with('\x97'))
        last.remove_prefix(1);
    else
        return;
    size_t name = last.find_first_not_of(" \t");
    size_t quoteEnd = text.find_last_not_of(" \t\n", eol) + 1;
    if (name == std::string_view::npos || quoteEnd == 0) return;
    text = text.substr(0, quoteEnd) + AuthorMarker + std::string(last.substr(name));
}

// The record's text in Windows-1252, its backspaces worked out, without the blank lines and
// the blanks around it.
std::string RecordText(std::string_view record, bool utf8, std::string &missing) {
    std::string text, converted;
    text.reserve(record.size()); // as long as the record at most, but for transliterations
    for (SourceLine l; NextSourceLine(record, l);) {
        std::string_view line = l.text;
        if (utf8 && !IsAscii(line)) line = converted = Utf8LineToAnsi(line, missing);
        if (!text.empty()) text += '\n';
        AppendStruckOut(line, text);
        // What comes before the quote's first line that is more than blanks is left out.
        if (text.find_first_not_of(" \t") == std::string::npos) text.clear();
    }
    text.erase(text.find_last_not_of(" \t\n") + 1);
    return text;
}

// Lines as they come, in blocks of any size, gathered into records; a record's bytes are
// kept up to MaxRecordBytes, a line's first bytes always, to tell the "%" that ends a record.
struct FortuneReading {
    const std::string &file;
    bool utf8;
    Collection &out;
    FortuneReport &report;
    std::string record{}; // the record so far, its lines joined by line feeds as they came
    int line = 1;         // the number of the line being read
    int firstLine = 0;    // the record's, 0 before it has one
    bool hasText = false; // a line of the record holds more than blanks
    bool oversized = false;
    size_t lineStart = 0;   // where the line being read starts in record
    std::string lineHead{}; // its first bytes, enough to tell "%" and "%\r"
    bool lineHasText = false;
};

bool Full(const FortuneReport &report) {
    return report.problems[static_cast<size_t>(FortuneProblem::CollectionFull)].quotes > 0;
}

// Counts a quote that met kind, noting the first one's place and detail; the characters
// without a likeness are gathered from every quote, up to a line's worth.
void Note(FortuneReading &r, FortuneProblem kind, const std::string &detail) {
    ProblemTally &t = r.report.problems[static_cast<size_t>(kind)];
    if (t.quotes++ == 0) {
        t.file = r.file;
        t.line = r.firstLine;
    }
    if (kind != FortuneProblem::NoLikeness) {
        if (t.quotes == 1) t.detail = detail;
        return;
    }
    for (std::string_view rest = detail; !rest.empty() && t.detail.size() < 64;) {
        size_t blank = rest.find(' ');
        std::string_view character = rest.substr(0, blank);
        if (t.detail.find(character) == std::string::npos)
            t.detail += std::string(t.detail.empty() ? "" : " ") + std::string(character);
        rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    }
}

void Skip(FortuneReading &r, FortuneProblem kind, const std::string &detail = "") {
    Note(r, kind, detail);
    ++r.report.skipped;
}

void AddFortune(FortuneReading &r) {
    // Once the collection is full nothing more can go in: the rest is only counted.
    if (Full(r.report)) return Skip(r, FortuneProblem::CollectionFull);
    if (r.oversized) return Skip(r, FortuneProblem::TooLong);
    std::string missing;
    std::string text = RecordText(r.record, r.utf8, missing);
    if (text.empty()) return; // a record of overstruck blanks holds no quote
    if (int c = Unshowable(text); c >= 0)
        return Skip(r, FortuneProblem::ControlCharacter, std::to_string(c));
    if (Fault clash; MarkupClash(text, clash)) return Skip(r, clash.kind, clash.detail);
    MarkAuthor(text);
    if (text.size() > MaxQuoteLength) return Skip(r, FortuneProblem::TooLong);
    std::vector<std::string> &entries = r.out.entries;
    const size_t before = entries.size();
    if (!AppendQuoteEntries(text, true, entries)) return Skip(r, FortuneProblem::NoBlankToSplit);
    if (entries.size() > MaxCollectionEntries) {
        entries.resize(before);
        return Skip(r, FortuneProblem::CollectionFull);
    }
    if (!missing.empty()) Note(r, FortuneProblem::NoLikeness, missing);
    ++r.out.quotes;
}

void EndRecord(FortuneReading &r) {
    if (r.hasText) AddFortune(r);
    r.record.clear();
    r.firstLine = 0;
    r.hasText = r.oversized = false;
}

void AddToLine(FortuneReading &r, std::string_view piece) {
    if (r.lineHead.size() < 3) r.lineHead += piece.substr(0, 3 - r.lineHead.size());
    r.lineHasText = r.lineHasText || piece.find_first_not_of(" \t\r") != std::string_view::npos;
    if (r.firstLine == 0) r.firstLine = r.line;
    // Nothing of a quote that cannot go in is kept.
    if (r.oversized || Full(r.report)) return;
    if (r.record.size() + piece.size() > MaxRecordBytes) {
        r.oversized = true;
        r.record.clear();
        return;
    }
    r.record += piece;
}

void EndLine(FortuneReading &r) {
    if (r.lineHead == "%" || r.lineHead == "%\r") {
        if (!r.oversized && !Full(r.report)) r.record.resize(r.lineStart);
        if (r.firstLine == r.line) r.firstLine = 0; // the "%" began no record
        EndRecord(r);
    } else {
        r.hasText = r.hasText || r.lineHasText;
        if (!r.oversized && !Full(r.report)) r.record += '\n';
    }
    ++r.line;
    r.lineStart = r.record.size();
    r.lineHead.clear();
    r.lineHasText = false;
}

void Feed(FortuneReading &r, std::string_view bytes) {
    for (;;) {
        size_t eol = bytes.find('\n');
        AddToLine(r, bytes.substr(0, eol));
        if (eol == std::string_view::npos) return;
        EndLine(r);
        bytes.remove_prefix(eol + 1);
    }
}

void Finish(FortuneReading &r) {
    if (!r.lineHead.empty() || r.record.size() > r.lineStart) EndLine(r);
    EndRecord(r);
}

bool ReadBlock(int fd, std::string &block, size_t &got) {
    for (;;) {
        ssize_t n = read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        got = static_cast<size_t>(n);
        return true;
    }
}

// Whether the whole file is UTF-8, a block at a time from its start; a character that a
// block's end cuts is carried into the next block.
bool IsUtf8File(int fd, bool &utf8) {
    std::string block(FortuneBlockSize, '\0'), carried;
    utf8 = true;
    for (size_t got; ReadBlock(fd, block, got);) {
        std::string text = carried + block.substr(0, got);
        if (got == 0) {
            utf8 = IsValidUtf8(text);
            return true;
        }
        // The last character's first byte, at most three back from the end.
        size_t lead = text.size();
        while (lead > 0 && text.size() - lead < 4 && (text[lead - 1] & 0xC0) == 0x80)
            --lead;
        lead -= lead > 0;
        carried = text.substr(lead);
        if (!IsValidUtf8(std::string_view(text).substr(0, lead))) {
            utf8 = false;
            return true;
        }
    }
    return false;
}

bool ReadOpened(int fd, const std::string &path, Collection &out, FortuneReport &report,
                Diagnostic &d) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return Fail(d, path, Problem::CannotRead, errno);
    if (S_ISDIR(st.st_mode)) return Fail(d, path, Problem::IsFolder);
    if (!S_ISREG(st.st_mode)) return Fail(d, path, Problem::NotRegularFile);
    bool utf8 = false;
    if (!IsUtf8File(fd, utf8) || lseek(fd, 0, SEEK_SET) != 0)
        return Fail(d, path, Problem::CannotRead, errno);
    FortuneReading r{path, utf8, out, report};
    std::string block(FortuneBlockSize, '\0');
    bool first = true;
    for (size_t got; ReadBlock(fd, block, got);) {
        std::string_view bytes(block.data(), got);
        if (first && bytes.starts_with("\xEF\xBB\xBF"sv)) bytes.remove_prefix(3);
        first = false;
        if (got == 0) {
            Finish(r);
            return true;
        }
        Feed(r, bytes);
    }
    return Fail(d, path, Problem::CannotRead, errno);
}

} // namespace

void ParseFortuneFile(std::string_view text, const std::string &file, Collection &out,
                      FortuneReport &report) {
    if (text.starts_with("\xEF\xBB\xBF"sv)) text.remove_prefix(3);
    FortuneReading r{file, IsValidUtf8(text), out, report};
    Feed(r, text);
    Finish(r);
}

bool ReadFortuneFile(const std::string &path, Collection &out, FortuneReport &report,
                     Diagnostic &d) {
    // Non-blocking, so that opening a FIFO does not wait for a writer before it is refused.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(d, path, Problem::CannotOpen, errno);
    bool ok = ReadOpened(fd, path, out, report, d);
    close(fd);
    return ok;
}
