// refranod: the command line, the quote chosen or listed, and the messages of its failures.
#include "refranod.h"

#include "code_page_850.h"
#include "letter_case.h"
#include "option_modes.h"
#include "options.h"
#include "quote_file.h"
#include "wrap.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

constexpr char QuoteFileName[] = "REFRANO.EXE";
constexpr char QuoteFolderName[] = "refrano";
constexpr char AuthorLineStart[] = "\n\n  -- ";
constexpr char TabExpansion[] = "        ";
constexpr char DefaultDelimiter[] = "%";

// One more than the system takes: a path cut to fit is always refused as too long, never
// opened in place of the one asked for.
constexpr size_t QuoteFilePathSize = PATH_MAX + 1;

constexpr const char *HelpText[] = {
    "Uso: REFRANOD [/?] | [/b] | [/l [c]]",
    "\n  Esto muestra una cita aleatoriamente de las contenidas en REFRANO.EXE.",
    "  REFRANO.EXE es un programa para Windows que contiene las citas en forma ",
    "  de recursos STRINGTABLE. Debe estar en el mismo directorio que REFRANOD.EXE\n",
    "  /b,/B: \"Bonito\" - Aspecto 3D (requiere ANSI.SYS o sustituto)",
    "  /l,/L: Lista TODAS las citas por la salida estandar. Una cita puede ocupar",
    "  \tmas de una linea, asi que 'c' es el caracter que aparecera",
    "  \tcomo delimitador del final de cita, al principio de una linea.",
    "  \tPor omision, es '%'.",
    "  \t  Se incluyen las clasificaciones de las citas, como #<letra>, pero",
    "  \tlos demas codigos de control se procesan.",
};

int16_t LoadResourceString(void *context, int16_t n, char *buffer, int16_t size) {
    ResourceStrings *strings = static_cast<ResourceStrings *>(context);
    return ReadString(strings->file, *strings->index, n, buffer, size, &strings->cursor);
}

// Static, and set at run time: a local static with a computed start would need the C++ runtime
// library to guard it. Constant-initialized, so that their buffers are not cleared at the start:
// only the pages a run writes to are ever touched.
constinit StringBlockIndex QuoteIndex;
constinit ConsoleOutput StandardOutput;
// Static, not on the stack: a quote's calls then reach no page of the stack that the start of
// the program did not.
char QuotePath[QuoteFilePathSize];

// Only the ASCII letters fold: the mode switches are ASCII whatever the locale.
bool IsSwitch(const char *argument, const char *name) {
    for (; *argument != '\0' && *name != '\0'; argument++, name++) {
        if (LowerLetter(*argument) != *name) return false;
    }
    return *argument == *name;
}

// Only argument 1 chooses; anything but a switch or an option shows a plain quote.
enum class ConsoleMode { Help, Plain, Box, List, Options };

// Whether stdio was given text for standard output, the help's or a message's: a quote shown
// needs no look at stdio's buffer at the end.
constinit bool StdioWritten = false;

// Standard output through stdio, as the help and the messages are written.
FILE *MessagesOut() {
    StdioWritten = true;
    return stdout;
}

// The DOS switches write their messages to standard output, the options to standard error.
FILE *Messages(ConsoleMode mode) {
    return mode == ConsoleMode::Options ? stderr : MessagesOut();
}

void PutHelp() {
    FILE *out = MessagesOut();
    for (const char *line : HelpText) {
        fputs(line, out);
        fputc('\n', out);
    }
}

// The locale's name for the character type, as the C library picks it from the environment.
const char *CharacterTypeLocale() {
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "C";
}

// Whether a locale's name says that its character set is UTF-8: "xx_YY.UTF-8", "C.utf8".
bool NamesUtf8(const char *name) {
    const char *dot = strchr(name, '.');
    if (dot == nullptr) return false;
    char codeset[8] = "";
    size_t length = 0;
    for (const char *c = dot + 1; *c != '\0' && *c != '@' && length < sizeof codeset - 1; c++) {
        if (*c == '-' || *c == '_') continue;
        codeset[length++] = LowerLetter(*c);
    }
    codeset[length] = '\0';
    return strcmp(codeset, "utf8") == 0;
}

// The terminal as its locale and NO_COLOR describe it. Loading a locale costs more than the
// rest of a quote: the C locale, the one a bare environment gives, and a locale named for
// UTF-8 are known without it. One that cannot be loaded leaves the C locale.
void SetUpTerminal(ConsoleOutput *out) {
    const char *noColour = getenv("NO_COLOR");
    out->noColour = noColour != nullptr && noColour[0] != '\0';
    out->charset = TerminalCharset::Utf8;
    const char *name = CharacterTypeLocale();
    if (strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0 || NamesUtf8(name)) return;
    if (setlocale(LC_CTYPE, "") == nullptr) return;
    const char *codeset = nl_langinfo(CODESET);
    if (strcmp(codeset, "UTF-8") == 0) return;
    if (strcmp(codeset, "IBM850") == 0) {
        out->charset = TerminalCharset::CodePage850;
        return;
    }
    out->charset = TerminalCharset::Converted;
    OpenConsoleConverter(out, codeset);
}

// The bytes of the UTF-8 character that text starts with; 1 for a byte that starts none.
size_t Utf8CharacterLength(const char *text) {
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    if (lead >= 0xF5) return 1;
    for (size_t i = 1; i < length; i++) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// The first character of the argument, in the terminal's encoding; the default for none. A
// UTF-8 terminal's locale may not have been loaded, so its characters are told apart here.
std::string_view ListDelimiter(int argc, char **argv, TerminalCharset charset) {
    if (argc < 3 || argv[2][0] == '\0') return DefaultDelimiter;
    if (charset == TerminalCharset::Utf8) return {argv[2], Utf8CharacterLength(argv[2])};
    int length = mblen(argv[2], MB_CUR_MAX);
    return std::string_view(argv[2], size_t(length > 0 ? length : 1));
}

// Loads quote n with its markup applied, converted to code page 850 for a DOS console.
QuoteCategory LoadConsoleQuote(QuoteStringSource source, int16_t n, int16_t count,
                               TerminalCharset charset, char *buffer) {
    QuoteCategory category = LoadListedQuote(source, n, count, buffer);
    if (charset == TerminalCharset::CodePage850) ConvertToCodePage850(buffer);
    return category;
}

// The draws' generator (splitmix64), seeded from the random bytes the kernel hands every
// program it starts: two runs differ even when they start in the same nanosecond, and seeding
// costs neither a system call nor a clock, nor the C library's hundreds of steps of srand.
constinit uint64_t DrawState = 0;

void SeedDraws() {
    memcpy(&DrawState, reinterpret_cast<const void *>(getauxval(AT_RANDOM)), sizeof DrawState);
}

// Besides the DOS switches, the options of the programs of this platform, which start with '-'
// ("-" alone names no option).
ConsoleMode ModeOf(int argc, char **argv) {
    const char *argument = argc > 1 ? argv[1] : "";
    if (IsSwitch(argument, "/?")) return ConsoleMode::Help;
    if (argument[0] == '-' && argument[1] != '\0') return ConsoleMode::Options;
    if (IsSwitch(argument, "/l")) return ConsoleMode::List;
    if (IsSwitch(argument, "/b")) return ConsoleMode::Box;
    return ConsoleMode::Plain;
}

int16_t RunMode(ConsoleMode mode, const ConsoleOptions &options, int argc, char **argv,
                ResourceFile *file, const StringBlockIndex &index, ConsoleOutput *out) {
    if (mode == ConsoleMode::List) {
        ListAllQuotes(file, index, ListDelimiter(argc, argv, out->charset), out);
        return 0;
    }
    SeedDraws();
    if (mode == ConsoleMode::Options) return RunConsoleOptions(file, index, options, out);
    return ShowRandomQuote(file, index, mode == ConsoleMode::Box, out);
}

// Opens the file, builds the index and runs the mode. Gives the reader's code, 1 for a
// collection without quotes, or what the options' modes give; *cause is errno right after a
// failure.
int16_t ShowFromFile(ConsoleMode mode, const ConsoleOptions &options, int argc, char **argv,
                     const char *path, int descriptor, ConsoleOutput *out, int *cause) {
    ResourceFile file;
    errno = 0;
    // A file that the search found but could not open is opened again for the cause.
    int16_t result = descriptor >= 0 ? MapResourceFile(descriptor, &file)
                                     : OpenResourceFile(path, &file);
    *cause = errno;
    if (result == 1) fprintf(Messages(mode), "%s no es un ejecutable de Windows\n", path);
    if (result != 0) return result;

    errno = 0;
    result = LoadStringBlockIndex(&QuoteIndex, &file, ne::StringType);
    *cause = errno;
    if (result == 1) fprintf(Messages(mode), "%s no tiene strings (?!)\n", path);
    if (result == 2) fprintf(Messages(mode), "No tengo memoria, uoo\n");
    if (result == 0) {
        result = RunMode(mode, options, argc, argv, &file, QuoteIndex, out);
        FlushConsole(out);
        // Cut short while it was read: what was shown of it stands, and the rest is missing.
        if (file.changed) {
            result = -1;
            *cause = 0;
        }
        if (result == 1) fprintf(Messages(mode), "%s no tiene citas\n", path);
    }
    // The mapping and the file go with the process, whose exit undoes them with the rest: an
    // unmap of its own would cost as much again as reading a quote.
    return result;
}

} // namespace

int16_t ShowRandomQuote(ResourceFile *file, const StringBlockIndex &index, bool box,
                        ConsoleOutput *out) {
    ResourceStrings strings = {file, &index};
    char buffer[ProbeBufferSize];
    int16_t count = ReadQuoteCount({LoadResourceString, &strings}, buffer, sizeof buffer);
    if (count < 1) return 1;
    ShowQuote(file, index, int16_t(DrawBelow(count) + 1), count, box, out);
    return 0;
}

void ShowQuote(ResourceFile *file, const StringBlockIndex &index, int16_t n, int16_t count,
               bool box, ConsoleOutput *out) {
    ResourceStrings strings = {file, &index};
    QuoteStringSource source = {LoadResourceString, &strings};
    char quote[QuoteBufferSize];
    LoadConsoleQuote(source, SkipToQuoteStart(source, n, count), count, out->charset, quote);
    if (file->changed) return;
    ReplaceAll(quote, QuoteBufferSize, "\t", TabExpansion);
    PrintWrapped(out, quote, box);
    if (!box) PutChar(out, '\n');
}

void ListAllQuotes(ResourceFile *file, const StringBlockIndex &index, std::string_view delimiter,
                   ConsoleOutput *out) {
    ResourceStrings strings = {file, &index};
    QuoteStringSource source = {LoadResourceString, &strings};
    char quote[QuoteBufferSize];
    int16_t count = ReadQuoteCount(source, quote, QuoteBufferSize);

    // A number that continues the quote before it was listed with that quote. Each entry's
    // mark is looked at once, so a file whose every entry continues costs no more than any.
    bool continues = false;
    for (int number = 1; number <= count; number++) {
        int16_t n = int16_t(number);
        bool continued = continues;
        const StringEnd &end = EntryEnd(&strings, n);
        continues = EndsWithContinuationMark(end.last, end.length);
        if (continued) continue;
        QuoteCategory category = LoadConsoleQuote(source, n, count, out->charset, quote);
        if (file->changed) return;
        PutListRecord(out, quote, category, delimiter);
    }
}

int16_t DrawBelow(int16_t count) {
    uint64_t z = DrawState += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return int16_t((z >> 32) * uint64_t(count) >> 32);
}

QuoteStringSource ResourceQuoteSource(ResourceStrings *strings) {
    return {LoadResourceString, strings};
}

QuoteCategory LoadListedQuote(QuoteStringSource source, int16_t n, int16_t count, char *buffer) {
    LoadQuote(source, n, count, buffer, QuoteBufferSize, MissingQuote::LeaveEmpty);
    return ParseQuoteMarkup(buffer, QuoteBufferSize, AuthorLineStart);
}

void PutListRecord(ConsoleOutput *out, const char *quote, QuoteCategory category,
                   std::string_view delimiter) {
    PrintWrapped(out, quote, false);
    if (category != 0) {
        PutChar(out, '#');
        PutChar(out, CategoryLetters[category - 1]);
    }
    PutChar(out, '\n');
    PutRaw(out, delimiter.data(), delimiter.size());
    PutChar(out, '\n');
}

namespace {

int RunProgram(int argc, char **argv) {
    ConsoleMode mode = ModeOf(argc, argv);
    ConsoleOptions options;
    if (mode == ConsoleMode::Options) {
        char refusal[OptionMessageSize];
        options = ReadConsoleOptions(argc, argv, refusal);
        switch (options.action) {
        case OptionAction::Refused:
            fprintf(stderr, "%s\n", refusal);
            return 2;
        case OptionAction::Help:
            PutHelp();
            PutOptionHelp(MessagesOut());
            return 0;
        case OptionAction::Version:
            fputs("refranod " REFRANO_VERSION "\n", MessagesOut());
            return 0;
        case OptionAction::Show:
        case OptionAction::Search:
            break;
        }
    }
    if (mode == ConsoleMode::Help) {
        PutHelp();
        return 0;
    }
    SetUpTerminal(&StandardOutput);
    // Where nothing is found, the installed path is the one the message names, or a broken
    // link beside the program.
    char *path = QuotePath;
    int descriptor;
    FindQuoteFile(argc > 0 ? argv[0] : nullptr, QuoteFolderName, QuoteFileName, ResourceFileFlags,
                  path, sizeof QuotePath, &descriptor);

    int cause = 0;
    int16_t result =
        ShowFromFile(mode, options, argc, argv, path, descriptor, &StandardOutput, &cause);
    CloseConsoleConverter(&StandardOutput);
    if (result < 0) {
        // A read that ran into the end of the file leaves no error number.
        fprintf(Messages(mode), "Error accediendo a %s: %s\n",
                path, cause != 0 ? strerror(cause) : "fichero truncado");
        return 2;
    }
    return result > 0 ? 1 : 0;
}

} // namespace

int RefranodMain(int argc, char **argv) {
    StandardOutput.descriptor = STDOUT_FILENO;
    StandardOutput.writeError = 0;
    int status = RunProgram(argc, argv);
    // An output cut short (a full disk, a closed output) is no success: the list would be
    // taken for the whole collection. The help and the messages go through stdio, after the
    // viewer's own text.
    int cause = FinishConsole(&StandardOutput);
    errno = 0;
    if (StdioWritten && (fflush(stdout) != 0 || ferror(stdout)) && cause == 0)
        cause = errno != 0 ? errno : EIO;
    if (cause == 0) return status;
    fprintf(stderr, "Error escribiendo la salida estandar: %s\n", strerror(cause));
    return 2;
}
