// Reading a fortune file as a plain collection: its encoding, overstrike, the characters
// Windows-1252 lacks, and the quotes the programs could not show as written.
#include "fortune_collection.h"

#include "ansi_text.h"
#include "code_page_1252.h"
#include "source_file.h"

#include <iconv.h>
#include <locale.h>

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

// One line with its backspaces worked out: each moves back a column, and what follows is
// struck over what stands there.
std::string StrikeOut(std::string_view line) {
    std::string cells;
    size_t column = 0;
    for (char c : line) {
        if (c == '\b') {
            column -= column > 0;
        } else if (column < cells.size()) {
            cells[column] = Overstrike(cells[column], c);
            ++column;
        } else {
            cells += c;
            ++column;
        }
    }
    return cells;
}

// The locale whose tables transliterate, the same under every user's locale.
locale_t TransliterationLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// One character (UTF-8) in Windows-1252 letters, or "" when there is no fair likeness.
std::string Transliterate(std::string_view character) {
    iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    locale_t previous = TransliterationLocale() ? uselocale(TransliterationLocale()) : locale_t{};
    std::string in(character), out(16, '\0');
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    if (previous) uselocale(previous);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return converted && inLeft == 0 && out != "?" ? out : "";
}

// A line of a UTF-8 file in Windows-1252; the characters with no likeness there become '?'
// and are added to missing.
std::string Utf8LineToAnsi(std::string_view line, std::string &missing) {
    std::string ansi;
    while (!line.empty()) {
        std::string part;
        size_t bad = 0;
        bool whole = Utf8ToAnsiExact(line, part, bad);
        ansi += part;
        if (whole) break;
        // The file is valid UTF-8, so a character stands there whole.
        std::string_view character = line.substr(bad, Utf8SequenceLength(line, bad));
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
        if (((c < 0x20 && ch != '\n' && ch != '\t' && ch != '\a') || c == 0x7F) ||
            !IsDefinedAnsi(c))
            return c;
    }
    return -1;
}

// Why the programs would read part of a plain text as their markup, or "" when they would not.
std::string MarkupClash(std::string_view text) {
    if (text.find(AuthorMarker) != std::string_view::npos)
        return "contiene \"|a\", que los programas leen como la marca del autor";
    if (text.size() >= 2 && text[text.size() - 2] == '#')
        return "acaba en '#' y un carácter, que los programas leen como su categoría";
    for (const Abbreviation &a : AbbreviationTable)
        if (text.ends_with(a.code))
            return std::string("acaba en \"") + a.code +
                   "\", que los programas leen como una abreviatura";
    if (text.back() == ContinuationMark)
        return "acaba en '-', que los programas leen como la marca de continuación";
    return "";
}

void Skip(Collection &out, const std::string &file, int line, const std::string &why) {
    out.warnings.push_back({file, line, "cita omitida: " + why});
    ++out.skipped;
}

// The record's text in Windows-1252, its backspaces worked out, without the blank lines and
// the blanks around it.
std::string RecordText(const std::vector<SourceLine> &lines, bool utf8, std::string &missing) {
    std::string text;
    for (const SourceLine &l : lines) {
        std::string line = StrikeOut(utf8 ? Utf8LineToAnsi(l.text, missing) : std::string(l.text));
        if (!text.empty() || line.find_first_not_of(" \t") != std::string::npos)
            text += (text.empty() ? "" : "\n") + line;
    }
    text.erase(text.find_last_not_of(" \t\n") + 1);
    return text;
}

void AddFortune(const std::vector<SourceLine> &lines, bool utf8, const std::string &file,
                Collection &out) {
    const int line = lines.front().line;
    std::string missing;
    std::string text = RecordText(lines, utf8, missing);
    if (text.empty()) return; // an empty record holds no quote
    std::vector<std::string> entries;
    if (int c = Unshowable(text); c >= 0)
        return Skip(out, file, line, "tiene el carácter de control " + std::to_string(c));
    if (std::string clash = MarkupClash(text); !clash.empty()) return Skip(out, file, line, clash);
    if (text.size() > MaxQuoteLength)
        return Skip(out, file, line,
                    "tiene " + std::to_string(text.size()) + " caracteres, y caben " +
                        std::to_string(MaxQuoteLength));
    if (!AppendQuoteEntries(text, true, entries))
        return Skip(out, file, line,
                    "tiene un tramo de más de " + std::to_string(MaxEntryLength) +
                        " caracteres sin un blanco donde partirlo");
    if (out.entries.size() + entries.size() > MaxCollectionEntries)
        return Skip(out, file, line,
                    "la colección está llena (" + std::to_string(MaxCollectionEntries) +
                        " entradas)");
    if (!missing.empty())
        out.warnings.push_back(
            {file, line, "sin forma en Windows-1252, escrito como '?': " + missing});
    out.entries.insert(out.entries.end(), entries.begin(), entries.end());
    ++out.quotes;
}

} // namespace

void ParseFortuneFile(std::string_view text, const std::string &file, Collection &out) {
    if (text.starts_with("\xEF\xBB\xBF"sv)) text.remove_prefix(3);
    const bool utf8 = IsValidUtf8(text);
    std::vector<SourceLine> record;
    SourceLine l;
    for (std::string_view rest = text; NextSourceLine(rest, l);) {
        if (l.text == "%") {
            if (!record.empty()) AddFortune(record, utf8, file, out);
            record.clear();
        } else {
            record.push_back(l);
        }
    }
    if (!record.empty()) AddFortune(record, utf8, file, out);
}

bool ReadFortuneFile(const std::string &path, Collection &out, Diagnostic &d) {
    std::string text;
    if (!ReadSourceFile(path, text, d)) return false;
    ParseFortuneFile(text, path, out);
    return true;
}
