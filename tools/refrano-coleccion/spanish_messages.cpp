// The build's records in the words of refrano-coleccion's user.
#include "spanish_messages.h"

#include "collection.h"

#include <cerrno>

namespace {

// A noun as a count takes it: singular for one, plural otherwise.
struct Counted {
    std::string one, many;
};

std::string Count(int n, Counted noun) {
    return std::to_string(n) + " " + (n == 1 ? noun.one : noun.many);
}

std::string Place(const std::string &file, int line) {
    return EscapedForTerminal(file) + (line > 0 ? ":" + std::to_string(line) : "");
}

// How each kind of problem reads: the quotes counted ("150 citas de más de 1023 caracteres
// omitidas"), then what the first one showed.
struct ProblemWords {
    Counted quotes;
    const char *detail; // before the first one's detail, or nullptr when it has none to show
};

const ProblemWords &WordsFor(FortuneProblem kind) {
    static const std::string tooLong =
                                 " de más de " + std::to_string(MaxQuoteLength) + " caracteres",
                             split = " con un tramo de más de " + std::to_string(MaxEntryLength) +
                                     " caracteres sin un blanco donde partirlo,";
    static const ProblemWords words[FortuneProblemKinds] = {
        {{"cita" + tooLong + " omitida", "citas" + tooLong + " omitidas"}, nullptr},
        {{"cita" + split + " omitida", "citas" + split + " omitidas"}, nullptr},
        {{"cita con un carácter de control omitida", "citas con caracteres de control omitidas"},
         "el carácter "},
        {{"cita con \"|a\", que los programas leen como la marca del autor, omitida",
          "citas con \"|a\", que los programas leen como la marca del autor, omitidas"},
         nullptr},
        {{"cita acabada en '#' y un carácter, que los programas leen como su categoría, omitida",
          "citas acabadas en '#' y un carácter, que los programas leen como su categoría, "
          "omitidas"},
         nullptr},
        {{"cita acabada en una abreviatura de los programas omitida",
          "citas acabadas en una abreviatura de los programas omitidas"},
         "acabada en "},
        {{"cita acabada en '-', que los programas leen como la marca de continuación, omitida",
          "citas acabadas en '-', que los programas leen como la marca de continuación, "
          "omitidas"},
         nullptr},
        {{"cita omitida", "citas omitidas"}, nullptr},
        {{"cita con caracteres sin forma en Windows-1252, escritos como '?'",
          "citas con caracteres sin forma en Windows-1252, escritos como '?'"},
         "los caracteres "},
    };
    return words[static_cast<size_t>(kind)];
}

std::string ProblemLine(FortuneProblem kind, const ProblemTally &t) {
    const ProblemWords &w = WordsFor(kind);
    std::string first = (t.quotes == 1 ? "en " : "la primera en ") + Place(t.file, t.line);
    if (w.detail && !t.detail.empty())
        first += std::string(", ") + w.detail + EscapedForTerminal(t.detail);
    std::string line = Count(t.quotes, w.quotes) + " (" + first + ")";
    if (kind == FortuneProblem::CollectionFull)
        line = "la colección está llena (" + std::to_string(MaxCollectionEntries) +
               " entradas): " + line;
    return line;
}

// What the folders held that was not read, as "3 índices de strfile (.dat), 1 fichero
// oculto".
std::string LeftOutFiles(const InputFiles &files) {
    static const Counted kinds[LeftOutFileKinds] = {
        {"índice de strfile (.dat)", "índices de strfile (.dat)"},
        {"enlace .u8", "enlaces .u8"},
        {"fichero oculto", "ficheros ocultos"},
        {"copia de respaldo (~)", "copias de respaldo (~)"},
        {"bucle de enlaces", "bucles de enlaces"},
        {"enlace roto", "enlaces rotos"},
        {"fichero que no es normal (FIFO, dispositivo)",
         "ficheros que no son normales (FIFO, dispositivo)"},
        {"fichero ya tomado por otro nombre", "ficheros ya tomados por otro nombre"},
        {"carpeta que no se puede leer", "carpetas que no se pueden leer"},
    };
    std::string list;
    for (size_t k = 0; k < LeftOutFileKinds; ++k)
        if (int n = files.leftOut[k]; n > 0)
            list += (list.empty() ? "" : ", ") + Count(n, kinds[k]);
    return list;
}

} // namespace

std::string SpanishCause(int error) {
    switch (error) {
    case ENOENT:
        return "no existe";
    case EACCES:
    case EPERM:
        return "permiso denegado";
    case ENOSPC:
        return "no queda espacio en el disco";
    case EDQUOT:
        return "se ha agotado la cuota de disco";
    case EROFS:
        return "el sistema de ficheros es de solo lectura";
    case EFBIG:
        return "el fichero sería más grande de lo permitido";
    case EIO:
        return "error de entrada/salida";
    case ELOOP:
        return "demasiados enlaces simbólicos encadenados";
    case ENOTDIR:
        return "una parte de la ruta no es una carpeta";
    case EISDIR:
        return "es una carpeta";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo";
    case EMFILE:
    case ENFILE:
        return "demasiados ficheros abiertos";
    case ENOMEM:
        return "no queda memoria";
    case EBUSY:
    case ETXTBSY:
        return "el fichero está ocupado";
    case 0:
        return "causa desconocida";
    }
    return "error del sistema número " + std::to_string(error);
}

std::string SpanishMessage(const Diagnostic &d) {
    const std::string cause = SpanishCause(d.error);
    std::string what;
    switch (d.problem) {
    case Problem::InSource:
        what = "error en las fuentes del módulo; vuelva a instalar refrano";
        break;
    case Problem::CannotOpen:
        what = "no puedo abrirlo: " + cause;
        break;
    case Problem::CannotRead:
        what = "no puedo leerlo: " + cause;
        break;
    case Problem::IsFolder:
        what = "es una carpeta";
        break;
    case Problem::NotRegularFile:
        what = "no es un fichero normal";
        break;
    case Problem::TooLarge:
        what = "es demasiado grande";
        break;
    case Problem::CannotCreate:
        what = "no puedo crear el módulo: " + cause;
        break;
    case Problem::CannotWrite:
        what = "no puedo escribir el módulo: " + cause;
        break;
    case Problem::OutputNotRegular:
        what = "no lo escribo: no es un fichero normal";
        break;
    case Problem::OutputIsInput:
        what = "no lo escribo: es uno de los ficheros leídos";
        break;
    case Problem::OutputLinkLoop:
        what = "no lo escribo: " + SpanishCause(ELOOP);
        break;
    case Problem::NoQuoteLeft:
        what = "no queda ninguna cita que tomar";
        break;
    }
    return Place(d.file, d.line) + ": " + what;
}

std::string SpanishWarnings(const FortuneReport &report, const char *program) {
    std::string lines;
    for (size_t k = 0; k < FortuneProblemKinds; ++k)
        if (const ProblemTally &t = report.problems[k]; t.quotes > 0)
            lines += std::string(program) +
                     ": aviso: " + ProblemLine(static_cast<FortuneProblem>(k), t) + "\n";
    return lines;
}

std::string SpanishSummary(const InputFiles &files, int taken, int skipped,
                           const std::string &output, const char *program) {
    std::string summary;
    if (files.fromFolders) {
        const std::string leftOut = LeftOutFiles(files);
        summary =
            std::string(program) + ": " +
            Count(static_cast<int>(files.files.size()), {"fichero leído", "ficheros leídos"}) +
            (leftOut.empty() ? "" : "; dejados en las carpetas: " + leftOut) + "\n";
    }
    return summary + program + ": " + Count(taken, {"cita tomada", "citas tomadas"}) + " y " +
           std::to_string(skipped) + (skipped == 1 ? " omitida" : " omitidas") +
           "; módulo escrito en " + EscapedForTerminal(output) + "\n";
}
