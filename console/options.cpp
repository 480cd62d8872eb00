// The options' parser, its refusals and its help.
#include "options.h"

#include "letter_case.h"
#include "quotes.h"

#include <cstring>
#include <string_view>

namespace {

// Turns the command line into a ConsoleOptions, or into one refusal line. ReadConsoleOptions walks
// the arguments and hands each to ReadLong or ReadShortCluster, which look the option up in one
// table, find its value and pass both to Apply. They share an OptionReader, which gathers the
// options and the message, and an index that moves on when a value is a separate argument. Any
// failure goes through Refuse, whose false return unwinds to the caller at once. CheckCombination
// has to run last, when every option has been seen.
enum class Option { Match, Short, Long, Length, Category, Box, Today, Help, Version };

// One row serves both spellings, so a new option needs a row here and a case in Apply.
struct OptionName {
    Option option;
    char letter; // '\0': long form only
    // Without its dashes: ReadLong strips them from what was typed before comparing.
    const char *name;
    bool takesValue;
};

constexpr OptionName OptionNames[] = {
    {Option::Match, 'm', "match", true},      {Option::Short, 's', "short", false},
    {Option::Long, '\0', "long", false},      {Option::Length, 'n', "length", true},
    {Option::Category, 'c', "category", true}, {Option::Box, 'b', "box", false},
    {Option::Today, '\0', "today", false},    {Option::Help, 'h', "help", false},
    {Option::Version, '\0', "version", false},
};

// The first, empty line sets this apart from the help of the DOS switches. The 160 is written out,
// so it must change together with DefaultLengthLimit.
constexpr const char *OptionHelpText[] = {
    "",
    "Opciones (se combinan, como en --category=R --short --box):",
    "  -m, --match=TEXTO     Todas las citas que contienen TEXTO, sin mirar",
    "                        mayusculas ni acentos, como las escribe /l; si",
    "                        ninguna, termina con 1. No va con -b ni --today.",
    "  -s, --short           Una cita de N caracteres como mucho.",
    "      --long            Una cita de mas de N caracteres.",
    "  -n, --length=N        N, 160 si no se da. Cuenta el texto como lo escribe",
    "                        /l, con la linea del autor, sin la clasificacion.",
    "  -c, --category=LETRAS Solo citas de esas clasificaciones: D humor,",
    "                        P reflexiones, ! advertencias, R refranes, M maximas,",
    "                        S satira, V versos, Y leyes, O oficios.",
    "  -b, --box             La cita en el recuadro de /b.",
    "      --today           La cita del dia: la misma todo el dia, otra al",
    "                        dia siguiente.",
    "  -h, --help            Esta ayuda.",
    "      --version         La version.",
    "",
    "Termina con 0 si todo va bien; con 1 si ninguna cita pasa los filtros o",
    "REFRANO.EXE no es lo que debe ser; con 2 ante una opcion o un valor no",
    "validos, si REFRANO.EXE no se puede leer o si la salida no se puede",
    "escribir entera.",
};

// A refusal's line, cut to its buffer.
struct Message {
    // Where the next character goes. It never passes end, and the terminating zero stands here
    // after each Append.
    char *at;
    char *end; // the place of the terminating zero

    void Append(char c) {
        // Once the buffer is full, further characters are dropped and the zero is rewritten at
        // end, so the line stays a valid string.
        if (at < end) *at++ = c;
        *at = '\0';
    }

    void Append(std::string_view text) {
        for (char c : text)
            Append(c);
    }

    // Control characters go escaped, never raw to a terminal: C0 and DEL, and C1 both as a
    // byte of its own (an 8-bit terminal's controls) and as a whole UTF-8 sequence.
    void AppendTyped(std::string_view text) {
        for (size_t i = 0; i < text.size(); i++) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // Bytes expected from the lead byte. C0, C1, F5 and above, and stray continuation
            // bytes start no sequence and count as 1.
            size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3
                            : c >= 0xC2 && c < 0xE0                            ? 2
                                                                               : 1;
            // A sequence cut off by the end of the text is not whole; its bytes are then judged
            // one by one.
            bool whole = length > 1 && i + length <= text.size();
            for (size_t k = 1; whole && k < length; k++)
                whole = (text[i + k] & 0xC0) == 0x80;
            // U+0080 to U+009F are encoded as C2 80 to C2 9F. Only the second byte is written, so
            // C2 9B gives \x9b, the same as a lone 9B.
            if (whole && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
                AppendEscaped(static_cast<unsigned char>(text[++i]));
            } else if (whole) {
                Append(std::string_view(text.data() + i, length));
                // The loop's own increment steps over the last byte.
                i += length - 1;
            } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                AppendEscaped(c);
            } else {
                // Printable ASCII, and lone bytes from A0 up, such as an accented letter of an
                // 8-bit character set.
                Append(char(c));
            }
        }
    }

    // Two hexadecimal digits, high half first: 1B becomes \x1b.
    void AppendEscaped(unsigned char c) {
        constexpr char Hex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'x', Hex[c >> 4], Hex[c & 0xF]};
        Append(std::string_view(escaped, sizeof escaped));
    }
};

struct OptionReader {
    ConsoleOptions options;
    Message message;
    // Kept apart from the filter, whose length field remembers just the later of the two options.
    bool sawShort = false, sawLong = false;

    // The one line of a refusal: each %s of the form is a piece of what was typed, and the
    // line points to the help.
    bool Refuse(const char *form, std::string_view first, std::string_view second = {}) {
        options.action = OptionAction::Refused;
        message.Append("refranod: ");
        for (const char *c = form; *c != '\0'; c++) {
            if (c[0] == '%' && c[1] == 's') {
                // Typed text is appended, not used as a form, so a %s inside it stays as it is.
                // The second piece then takes the place of the first for the next %s.
                message.AppendTyped(first);
                first = second;
                c++;
            } else {
                message.Append(*c);
            }
        }
        message.Append("; vease 'refranod --help'");
        return false;
    }

    bool Apply(const OptionName &name, std::string_view spelling, const char *value);
    bool ReadLong(int argc, char **argv, int *i);
    bool ReadShortCluster(int argc, char **argv, int *i);
    bool CheckCombination();
};

// A decimal length from 0 to 32767, digits only.
bool ReadLength(const char *text, int16_t *length) {
    if (*text == '\0') return false;
    int32_t value = 0;
    for (; *text != '\0'; text++) {
        if (*text < '0' || *text > '9') return false;
        value = value * 10 + (*text - '0');
        // Tested after every digit, so value never exceeds 327679 before the test and cannot
        // overflow. 32767 passes; 32768 is refused at its last digit.
        if (value > INT16_MAX) return false;
    }
    *length = int16_t(value);
    return true;
}

// Letters of the categories, in either case; at least one.
bool ReadCategories(const char *text, uint16_t *categories) {
    if (*text == '\0') return false;
    uint16_t bits = 0;
    for (; *text != '\0'; text++) {
        const char *letter = strchr(CategoryLetters, UpperLetter(*text));
        if (letter == nullptr) return false;
        // Places count from 1: the first letter gives category 1 and sets bit 1, the value 2. A
        // repeated letter changes nothing, and the result is never 0, which would mean any
        // category.
        bits |= CategoryBit(QuoteCategory(letter - CategoryLetters + 1));
    }
    *categories = bits;
    return true;
}

// A value is non-null exactly for options that take one. Repeating such an option replaces its
// earlier value.
bool OptionReader::Apply(const OptionName &name, std::string_view spelling, const char *value) {
    QuoteFilter &filter = options.filter;
    switch (name.option) {
    case Option::Match:
        // Points into argv without a copy, so the arguments must outlive the options.
        options.match = value;
        options.action = OptionAction::Search;
        break;
    case Option::Short:
        sawShort = true;
        filter.length = LengthFilter::Short;
        break;
    case Option::Long:
        sawLong = true;
        filter.length = LengthFilter::Long;
        break;
    case Option::Length:
        // The limit alone filters nothing: PassesFilter reads it only when --short or --long has
        // set the length.
        if (!ReadLength(value, &filter.lengthLimit))
            return Refuse("valor no valido para '%s': '%s'", spelling, value);
        break;
    case Option::Category:
        if (!ReadCategories(value, &filter.categories))
            return Refuse("valor no valido para '%s': '%s'", spelling, value);
        break;
    case Option::Box:
        options.box = true;
        break;
    case Option::Today:
        options.today = true;
        break;
    case Option::Help:
        options.action = OptionAction::Help;
        break;
    case Option::Version:
        options.action = OptionAction::Version;
        break;
    }
    return true;
}

// "--name", "--name=value" or "--name value"; a name may be cut short while it names one
// option alone.
bool OptionReader::ReadLong(int argc, char **argv, int *i) {
    const char *argument = argv[*i];
    const char *equals = strchr(argument, '=');
    std::string_view typed(argument, equals != nullptr ? size_t(equals - argument) : strlen(argument));
    // The caller saw two leading dashes, so typed holds at least two characters and the
    // subtraction cannot wrap.
    std::string_view name(typed.data() + 2, typed.size() - 2);
    const OptionName *found = nullptr;
    int matches = 0;
    for (const OptionName &option : OptionNames) {
        std::string_view full = option.name;
        // A full name wins over any longer name that begins with it.
        if (full == name) {
            found = &option;
            matches = 1;
            break;
        }
        // "--le" finds length alone, while "--l" fits both long and length and is refused as
        // ambiguous.
        if (full.starts_with(name)) {
            found = &option;
            matches++;
        }
    }
    if (matches == 0) return Refuse("opcion desconocida '%s'", typed);
    if (matches > 1) return Refuse("opcion ambigua '%s'", typed);

    // Refusals about the value show the full name even if an abbreviation was typed. The 3 leaves
    // room for the two dashes and the zero.
    char spelling[16] = "--";
    strncat(spelling, found->name, sizeof spelling - 3);
    const char *value = nullptr;
    if (equals != nullptr) {
        if (!found->takesValue) return Refuse("la opcion '%s' no lleva valor", spelling);
        value = equals + 1;
    } else if (found->takesValue) {
        if (*i + 1 >= argc) return Refuse("la opcion '%s' necesita un valor", spelling);
        // Advances the caller's index too, so the value is not read again as an option. It may
        // start with a dash: "--match -b" searches for "-b".
        value = argv[++*i];
    }
    return Apply(*found, spelling, value);
}

// "-sb", "-cR", "-c R": letters until one that takes a value, which takes the rest.
bool OptionReader::ReadShortCluster(int argc, char **argv, int *i) {
    for (const char *letter = argv[*i] + 1; *letter != '\0'; letter++) {
        const OptionName *found = nullptr;
        for (const OptionName &option : OptionNames) {
            // Rows without a letter hold zero, which the loop never looks up.
            if (option.letter == *letter) found = &option;
        }
        const char spelling[] = {'-', *letter, '\0'};
        if (found == nullptr) return Refuse("opcion desconocida '%s'", spelling);
        const char *value = nullptr;
        if (found->takesValue) {
            if (letter[1] != '\0') {
                value = letter + 1;
            } else if (*i + 1 < argc) {
                value = argv[++*i];
            } else {
                return Refuse("la opcion '%s' necesita un valor", spelling);
            }
        }
        if (!Apply(*found, spelling, value)) return false;
        // Stops inside the cluster as well: "-hx" gives the help, without refusing x.
        if (options.action == OptionAction::Help || options.action == OptionAction::Version)
            return true;
        // The value used up the rest of the cluster or the next argument, so no letters remain.
        if (value != nullptr) return true;
    }
    return true;
}

// A search lists, a draw shows one: what belongs to one does not go with the other.
bool OptionReader::CheckCombination() {
    // Comes before the test for a search because it holds for draws too.
    if (sawShort && sawLong) return Refuse("'%s' y '%s' no se combinan", "--short", "--long");
    if (options.action != OptionAction::Search) return true;
    if (options.box) return Refuse("'%s' y '%s' no se combinan", "--match", "--box");
    if (options.today) return Refuse("'%s' y '%s' no se combinan", "--match", "--today");
    return true;
}

} // namespace

ConsoleOptions ReadConsoleOptions(int argc, char **argv, char *message) {
    // The last byte is kept for the terminating zero, leaving 511 for text.
    OptionReader reader = {.options = {}, .message = {message, message + OptionMessageSize - 1}};
    message[0] = '\0';
    bool optionsEnd = false;
    for (int i = 1; i < argc; i++) {
        const char *argument = argv[i];
        bool read;
        // No option-free arguments are accepted, so whatever follows "--" is refused, as is a lone
        // "-".
        if (optionsEnd || argument[0] != '-' || argument[1] == '\0') {
            read = reader.Refuse("argumento de sobra '%s'", argument);
        } else if (strcmp(argument, "--") == 0) {
            optionsEnd = read = true;
        } else if (argument[1] == '-') {
            read = reader.ReadLong(argc, argv, &i);
        } else {
            read = reader.ReadShortCluster(argc, argv, &i);
        }
        // The first refusal ends the reading, so an earlier bad option wins over a later --help.
        if (!read) return reader.options;
        OptionAction action = reader.options.action;
        if (action == OptionAction::Help || action == OptionAction::Version) return reader.options;
    }
    // The result can be ignored: a refusal is already recorded in the action.
    reader.CheckCombination();
    return reader.options;
}

void PutOptionHelp(FILE *stream) {
    for (const char *line : OptionHelpText) {
        fputs(line, stream);
        fputc('\n', stream);
    }
}
