// The profile calls as Windows had them, and where the program's own file lies.
#include "profile_fixture.h"
#include "program_image.h"
#include "win16.h"

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string Read(const char *section, const char *key, const char *def = "<default>",
                 int16_t size = 80) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    int16_t n = GetPrivateProfileString(section, key, def, buffer.data(), size, "PRUEBA.INI");
    std::string text(buffer.data());
    EXPECT_EQ(n, static_cast<int16_t>(text.size()));
    return text;
}

bool Write(const char *section, const char *key, const char *value) {
    return WritePrivateProfileString(section, key, value, "PRUEBA.INI") != 0;
}

// A file as an editor on Windows leaves it: CR LF, comments, odd case, blanks everywhere.
const char WindowsFile[] = "; Prueba\r\n"
                           "[config]\r\n"
                           "  SECSVISIBLE =  25  \r\n"
                           "; Sonido=Pitido\r\n"
                           "sonido=Pregunta\r\n"
                           "Vacio=\r\n"
                           "\r\n"
                           "[ TxFont ]\r\n"
                           "Nombre = Courier New\r\n"
                           "Puntos=12";

TEST_F(ProfileTest, ReadsTheWindowsFileRules) {
    WriteIni(WindowsFile);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Config", "SecsVisible", "25"},         {"CONFIG", "secsvisible", "25"},
        {"Config", "Sonido", "Pregunta"},        {"Config", "Vacio", ""},
        {"Config", "; Sonido", "<default>"},     {"Config", "Nombre", "<default>"},
        {"TxFont", "Nombre", "Courier New"},     {"txfont", "PUNTOS", "12"},
        {"Missing", "SecsVisible", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

// What a hand-edited file or a caller meets, as Windows answers it: quotes around a value,
// blanks around the names asked for, the default's trailing blanks, a section's key names
// asked with no key, and no section at all.
const char HandEditedFile[] = "[Config]\n"
                              "Nombre=\"Times New Roman\"\n"
                              "Sonido='Pitido'\n"
                              "MostrarIconos=\" si\"\n"
                              "Mixtas=\"abc'\n"
                              "Sola=\"\n"
                              "Vacia=\"\"\n"
                              "Dentro=a \"b\" c\n"
                              "Numero=\"42\"\n"
                              "1=uno\n"
                              "\n"
                              "[Lista]\n"
                              "Uno=1\n"
                              "Dos=2\n"
                              "; Tres=3\n"
                              "uno=otra vez\n"
                              "Cuatro\n"
                              " =sin nombre\n"
                              "Cinco = 5\n"
                              "\n"
                              "[SinClaves]\n"
                              "; nada\n"
                              "[SinNombres]\n"
                              "=sin nombre\n";

TEST_F(ProfileTest, ReadsAsWindowsAnswers) {
    using namespace std::string_literals;
    WriteIni(HandEditedFile);
    struct Case {
        const char *section, *key, *defaultValue;
        int16_t size;
        std::string buffer; // up to the last terminator written
        int16_t count;
    } cases[] = {
        // One pair of matching quotes around the whole value goes, and the count with it.
        {"Config", "Nombre", "", 80, "Times New Roman\0"s, 15},
        {"Config", "Sonido", "", 80, "Pitido\0"s, 6},
        {"Config", "MostrarIconos", "", 80, " si\0"s, 3},
        {"Config", "Nombre", "", 5, "Time\0"s, 4},
        {"Config", "Mixtas", "", 80, "\"abc'\0"s, 5},
        {"Config", "Sola", "", 80, "\"\0"s, 1},
        {"Config", "Vacia", "<default>", 80, "\0"s, 0},
        {"Config", "Dentro", "", 80, "a \"b\" c\0"s, 7},
        // The default loses its trailing blanks only.
        {"Config", "Falta", "default  ", 80, "default\0"s, 7},
        {"Config", "Falta", "  dos  ", 80, "  dos\0"s, 5},
        {"Config", "Falta", "   ", 80, "\0"s, 0},
        // Blanks around the names asked for do not count.
        {"Config", "1   ", "", 80, "uno\0"s, 3},
        {"  Config  ", "  1  ", "", 80, "uno\0"s, 3},
        {"\tlista ", " dos\t", "", 80, "2\0"s, 1},
        // No key: the section's key names, the first of repeated ones, each with its
        // terminator and one more after them, left out of the count.
        {"Lista", nullptr, "<default>", 80, "Uno\0Dos\0Cinco\0\0"s, 14},
        {" lista ", nullptr, "", 15, "Uno\0Dos\0Cinco\0\0"s, 14},
        // Cut: the last name is cut, two terminators end the buffer, and the count is size - 2.
        {"Lista", nullptr, "", 14, "Uno\0Dos\0Cinc\0\0"s, 12},
        {"Lista", nullptr, "", 9, "Uno\0Dos\0\0"s, 7},
        {"Lista", nullptr, "", 2, "\0\0"s, 0},
        {"Lista", nullptr, "", 1, "\0"s, 0},
        {"SinClaves", nullptr, "ninguna  ", 80, "ninguna\0"s, 7},
        {"SinNombres", nullptr, "ninguna", 80, "ninguna\0"s, 7},
        {"Falta", nullptr, "ninguna", 80, "ninguna\0"s, 7},
        // No section: nothing, whatever the default.
        {nullptr, "Nombre", "<default>", 80, "\0"s, 0},
        {nullptr, nullptr, "<default>", 80, "\0"s, 0},
    };
    for (const Case &c : cases) {
        std::vector<char> buffer(static_cast<size_t>(c.size), '#');
        int16_t n = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer.data(), c.size,
                                            "PRUEBA.INI");
        std::string where = std::string(c.section ? c.section : "(none)") + "/" +
                            (c.key ? c.key : "(none)") + ", size " + std::to_string(c.size);
        EXPECT_EQ(n, c.count) << where;
        EXPECT_EQ(std::string(buffer.data(), c.buffer.size()), c.buffer) << where;
    }
}

TEST_F(ProfileTest, IntegerReadTakesTheNamesAndValuesAsTheStringReadDoes) {
    WriteIni(HandEditedFile);
    struct Case {
        const char *section, *key;
        UINT expected;
    } cases[] = {
        {"Config", "Numero", 42},   {" Config ", "\tNumero  ", 42}, {"lista", " cinco ", 5},
        {"Config", "Vacia", 0},     {"Config", "Falta", 65535},     {nullptr, "Numero", 65535},
        {"Config", nullptr, 65535},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, -1, "PRUEBA.INI"), c.expected)
            << (c.section ? c.section : "(none)") << "/" << (c.key ? c.key : "(none)");
}

// A file from a classic Mac: its lines end in CR alone, and added lines do too.
TEST_F(ProfileTest, LinesThatEndInCarriageReturnAloneAreLines) {
    WriteIni("[Config]\rSecsVisible=25\rSonido=Pitido\r\r[TxFont]\rNombre=Arial");
    EXPECT_EQ(Read("Config", "SecsVisible"), "25");
    EXPECT_EQ(Read("Config", "Sonido"), "Pitido");
    EXPECT_EQ(Read("TxFont", "Nombre"), "Arial");
    ASSERT_TRUE(Write("Config", "Sonido", "Pregunta"));
    ASSERT_TRUE(Write("TxFont", "Puntos", "12"));
    ASSERT_TRUE(Write("Nuevo", "x", "1"));
    EXPECT_EQ(IniBytes(), "[Config]\rSecsVisible=25\rSonido=Pregunta\r\r[TxFont]\rNombre=Arial"
                          "\rPuntos=12\r\r[Nuevo]\rx=1\r");
    EXPECT_EQ(Read("TxFont", "Puntos"), "12");
}

// No value removes the key, no key the whole section: both succeed, and what is not there is
// already removed. Every other byte stays, and a repeated key or section that the removed
// one hid is seen.
TEST_F(ProfileTest, WritesWithoutValueOrKeyRemove) {
    const std::string file = "; Prueba\r\n[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n";
    struct Case {
        const char *section, *key, *value;
        std::string after;
        const char *readSection, *readKey, *seen;
    } cases[] = {
        {"A", "k", nullptr, "; Prueba\r\n[A]\r\nj=2\r\n\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n", "A", "k",
         "<default>"},
        {" a ", "  J ", nullptr, "; Prueba\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n", "A",
         "j", "<default>"},
        {"A", nullptr, "ignored", "; Prueba\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n", "A", "k", "4"},
        {"b", nullptr, nullptr, "; Prueba\r\n[A]\r\nk=1\r\nj=2\r\n\r\n[a]\r\nk=4\r\n", "B", "k",
         "<default>"},
        {"A", "falta", nullptr, file, "A", "k", "1"},
        {"Falta", nullptr, nullptr, file, "B", "k", "3"},
        {"Falta", "k", nullptr, file, "B", "k", "3"},
    };
    for (const Case &c : cases) {
        WriteIni(file);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "PRUEBA.INI"))
            << c.section << "/" << (c.key ? c.key : "(none)");
        EXPECT_EQ(IniBytes(), c.after) << c.section << "/" << (c.key ? c.key : "(none)");
        EXPECT_EQ(Read(c.readSection, c.readKey), c.seen)
            << c.section << "/" << (c.key ? c.key : "(none)");
    }
    WriteIni("[A]\nk=1\nk=2\n");
    ASSERT_TRUE(Write("A", "k", nullptr));
    EXPECT_EQ(Read("A", "k"), "2");
}

TEST_F(ProfileTest, RemovingLeavesAMissingFileMissingAndAReadOnlyOneAlone) {
    EXPECT_TRUE(Write("Config", "Sonido", nullptr));
    EXPECT_TRUE(Write("Config", nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(folder));
    WriteIni("[Config]\nSonido=Pitido\n");
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
    EXPECT_FALSE(Write("Config", "Sonido", nullptr));
    EXPECT_FALSE(Write("Config", nullptr, nullptr));
    EXPECT_EQ(IniBytes(), "[Config]\nSonido=Pitido\n");
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "Sonido", "Pitido", "PRUEBA.INI"));
}

// Names given with blanks around them write the key that they read.
TEST_F(ProfileTest, WritesTakeTheNamesWithoutTheirBlanks) {
    WriteIni("[Config]\nSecsVisible=3\n");
    ASSERT_TRUE(Write("  config ", "\tSecsVisible  ", "5"));
    ASSERT_TRUE(Write(" Nuevo ", " x ", "1"));
    EXPECT_EQ(IniBytes(), "[Config]\nSecsVisible=5\n\n[Nuevo]\nx=1\n");
}

TEST_F(ProfileTest, CutsToTheBufferAndCountsWhatItCopied) {
    WriteIni("[S]\nk=abcdef\n");
    EXPECT_EQ(Read("S", "k", "", 4), "abc");
    EXPECT_EQ(Read("S", "k", "", 1), "");
    EXPECT_EQ(Read("S", "none", "0123456789", 6), "01234");
    EXPECT_EQ(Read("S", "none", nullptr), "");
    char untouched = '#';
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", &untouched, 0, "PRUEBA.INI"), 0);
    EXPECT_EQ(untouched, '#');
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(Read("Config", "Sonido", "Ninguno"), "Ninguno");
    EXPECT_EQ(GetPrivateProfileInt("Config", "SecsOculto", 300, "PRUEBA.INI"), 300u);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(ProfileTest, IntegerReadKeepsTheLow16Bits) {
    struct Case {
        const char *value;
        UINT expected;
    } cases[] = {
        {"42", 42},      {"  7 ", 7},
        {"+9", 9},       {"-5", 65531},
        {"12abc", 12},   {"abc", 0},
        {"", 0},         {"-", 0},
        {"70000", 4464}, {"65535", 65535},
        {"- 3", 0},      {"0x10", 0},
        {"1 2", 1},      {"99999999999999999999", 65535},
    };
    for (const Case &c : cases) {
        WriteIni(std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", -1, "PRUEBA.INI"), c.expected) << c.value;
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "missing", -3, "PRUEBA.INI"), 65533u);
}

TEST_F(ProfileTest, WritesCreateFileSectionAndKeyInOrder) {
    ASSERT_TRUE(Write("Config", "SecsVisible", "10"));
    EXPECT_EQ(IniBytes(), "[Config]\nSecsVisible=10\n");
    ASSERT_TRUE(Write("Config", "Sonido", "Ninguno"));
    ASSERT_TRUE(Write("TxFont", "Nombre", "System"));
    ASSERT_TRUE(Write("config", "SECSVISIBLE", "20"));
    EXPECT_EQ(IniBytes(), "[Config]\nSECSVISIBLE=20\nSonido=Ninguno\n\n[TxFont]\nNombre=System\n");
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(ProfileTest, WriteReplacesInPlaceAndKeepsEveryOtherByte) {
    WriteIni(WindowsFile);
    ASSERT_TRUE(Write("CONFIG", "SecsVisible", "5"));
    ASSERT_TRUE(Write("TxFont", "Estilo", "Normal"));
    ASSERT_TRUE(Write("Nuevo", "x", "1"));
    std::string expected = WindowsFile;
    expected.replace(expected.find("  SECSVISIBLE"), 23, "SecsVisible=5\r\n");
    expected += "\r\nEstilo=Normal\r\n\r\n[Nuevo]\r\nx=1\r\n";
    EXPECT_EQ(IniBytes(), expected);
}

TEST_F(ProfileTest, WritingWhatIsThereLeavesTheFileAlone) {
    WriteIni(WindowsFile);
    ASSERT_TRUE(Write("Config", "sonido", "Pregunta"));
    auto inode = [this] {
        struct stat s {};
        return stat(ini.c_str(), &s) == 0 ? s.st_ino : 0;
    };
    ino_t before = inode();
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(Write("Config", "sonido", "Pregunta")); // the very same bytes
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(IniBytes(), WindowsFile);
    ASSERT_TRUE(Write("Config", "sonido", "Pitido"));
    EXPECT_NE(inode(), before); // replaced whole, as every change is
    EXPECT_EQ(Read("Config", "Sonido"), "Pitido");
}

TEST_F(ProfileTest, ValuesAreOneLine) {
    ASSERT_TRUE(Write("S", "k", "first\r\nsecond=2"));
    EXPECT_EQ(IniBytes(), "[S]\nk=first\n");
}

TEST_F(ProfileTest, AnsiInMemoryUtf8OnDisk) {
    ASSERT_TRUE(Write("Config", "Sonido", "Exclamaci\xF3n \x80"));
    EXPECT_EQ(IniBytes(), "[Config]\nSonido=Exclamación €\n");
    EXPECT_EQ(Read("Config", "Sonido"), "Exclamaci\xF3n \x80");
    WriteIni("[Config]\nSonido=ā\xC3\xB3\n");
    EXPECT_EQ(Read("Config", "Sonido"), "?\xF3");
}

TEST_F(ProfileTest, AFileFromWindowsIsReadAsAnsiAndWrittenBackAsUtf8) {
    WriteIni("[Config]\r\nSonido=Exclamaci\xF3n\r\n; \xBF\x81?\r\n");
    EXPECT_EQ(Read("Config", "Sonido"), "Exclamaci\xF3n");
    ASSERT_TRUE(Write("Config", "MostrarIconos", "s\xED"));
    EXPECT_EQ(IniBytes(), "[Config]\r\nSonido=Exclamación\r\nMostrarIconos=sí\r\n"
                          "; ¿\xC2\x81?\r\n");
    EXPECT_EQ(Read("Config", "MostrarIconos"), "s\xED");
}

TEST_F(ProfileTest, RepeatedSectionsAndKeysUseTheFirst) {
    WriteIni("[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nk=4\nj=5\n");
    EXPECT_EQ(Read("A", "k"), "1");
    EXPECT_EQ(Read("A", "j"), "<default>");
    ASSERT_TRUE(Write("A", "k", "9"));
    ASSERT_TRUE(Write("A", "j", "8"));
    EXPECT_EQ(IniBytes(), "[A]\nk=9\nk=2\nj=8\n[B]\nk=3\n[a]\nk=4\nj=5\n");
}

TEST_F(ProfileTest, ANameWithAPathIsUsedAsItIs) {
    std::string file = scratch / "elsewhere.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", file.c_str()));
    EXPECT_EQ(ReadFileBytes(file), "[S]\nk=v\n");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// This program's module is PRUEBA: its bare names, whatever they are, land in its folder alone.
TEST_F(ProfileTest, TheFolderIsTheProgramsModuleNameInLowerCase) {
    EXPECT_EQ(Win16ProgramName().module, "PRUEBA");
    EXPECT_EQ(Win16ProgramName().lowerCase, "prueba");
    ASSERT_TRUE(Write("S", "k", "v"));
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "w", "OTRO.INI"));
    std::vector<std::string> written;
    for (const auto &e : std::filesystem::recursive_directory_iterator(scratch / "config"))
        written.push_back(std::filesystem::relative(e.path(), scratch / "config").string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"prueba", "prueba/OTRO.INI", "prueba/PRUEBA.INI"}));
    EXPECT_EQ(ReadFileBytes(scratch / "config/prueba/OTRO.INI"), "[S]\nk=w\n");
}

TEST_F(ProfileTest, WithoutXdgConfigHomeTheFileIsUnderHome) {
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", scratch.path.c_str(), 1);
    bool written = Write("S", "k", "v");
    setenv("HOME", home.c_str(), 1);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadFileBytes(scratch / ".config/prueba/PRUEBA.INI"), "[S]\nk=v\n");
}

} // namespace
