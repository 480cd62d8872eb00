// Reading the quote collection into string-table entries, split and marked for continuation.
#include "collection.h"

#include "ansi_text.h"
#include "code_page_1252.h"
#include "source_file.h"

namespace {

// Decodes the lines of one record into its pieces, split where the text says \-.
bool DecodeRecord(const std::vector<SourceLine> &lines, const std::string &file,
                  std::vector<std::string> &pieces, Diagnostic &d) {
    pieces.assign(1, "");
    for (size_t j = 0; j < lines.size(); ++j) {
        const auto &[utf8, line] = lines[j];
        if (j > 0) pieces.back() += '\n';
        std::string text;
        size_t bad = 0;
        if (!Utf8ToAnsiExact(utf8, text, bad))
            return Fail(d, file, line,
                        "column " + std::to_string(bad + 1) +
                            ": character is not valid UTF-8 or has no Windows-1252 form");
        for (size_t i = 0; i < text.size(); ++i) {
            auto c = static_cast<unsigned char>(text[i]);
            if (c == '\\') {
                static constexpr std::string_view Escaped = "at\\", Meant = "\a\t\\";
                char e = i + 1 < text.size() ? text[++i] : '\0';
                size_t k = Escaped.find(e);
                if (e == '-') {
                    pieces.emplace_back();
                } else if (k == std::string_view::npos) {
                    return Fail(d, file, line,
                                "unknown escape '\\" + std::string(e ? 1 : 0, e) +
                                    "' (use \\a, \\t, \\\\ or \\-)");
                } else {
                    pieces.back() += Meant[k];
                }
            } else if (!IsDefinedAnsi(c)) {
                return Fail(d, file, line,
                            "character " + std::to_string(c) + " has no Windows-1252 form");
            } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
                return Fail(d, file, line,
                            "control character " + std::to_string(c) +
                                " in a quote (write \\a or \\t)");
            } else {
                pieces.back() += static_cast<char>(c);
            }
        }
    }
    return true;
}

bool AddRecord(const std::vector<SourceLine> &lines, const std::string &file, Collection &out,
               Diagnostic &d) {
    int line = lines.front().line;
    std::vector<std::string> pieces;
    if (!DecodeRecord(lines, file, pieces, d)) return false;
    std::string text;
    for (const auto &p : pieces)
        text += p;
    if (text.empty()) return Fail(d, file, line, "empty quote");
    for (const auto &p : pieces)
        if (p.empty()) return Fail(d, file, line, "empty entry where the quote is split (\\-)");
    if (text.back() == ContinuationMark)
        return Fail(d, file, line, "quote ends in '-', which would read as a continuation mark");
    if (text.size() > MaxQuoteLength)
        return Fail(d, file, line,
                    "quote is " + std::to_string(text.size()) + " characters, over " +
                        std::to_string(MaxQuoteLength));
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!AppendQuoteEntries(pieces[i], i + 1 == pieces.size(), out.entries))
            return Fail(d, file, line,
                        "an entry would be over " + std::to_string(MaxEntryLength) +
                            " characters and has no blank to split at");
    if (out.entries.size() > MaxCollectionEntries)
        return Fail(d, file, line,
                    "collection is over " + std::to_string(MaxCollectionEntries) + " entries");
    ++out.quotes;
    return true;
}

} // namespace

bool NextSourceLine(std::string_view &rest, SourceLine &line) {
    if (rest.empty()) return false;
    size_t eol = rest.find('\n');
    line.text = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
    ++line.line;
    return true;
}

bool AppendQuoteEntries(std::string_view piece, bool lastOfQuote,
                        std::vector<std::string> &entries) {
    const size_t before = entries.size();
    while (piece.size() + (lastOfQuote ? 0 : 1) > MaxEntryLength) {
        size_t at = piece.find_last_of(" \n", MaxEntryLength - 2);
        if (at == std::string_view::npos) {
            entries.resize(before);
            return false;
        }
        entries.emplace_back(piece.substr(0, at + 1)) += ContinuationMark;
        piece.remove_prefix(at + 1);
    }
    std::string &last = entries.emplace_back(piece);
    if (!lastOfQuote) last += ContinuationMark;
    return true;
}

bool ParseCollection(std::string_view text, const std::string &file, Collection &out,
                     Diagnostic &d) {
    out = {};
    std::vector<SourceLine> record;
    bool sawComment = false;
    SourceLine l;
    for (std::string_view rest = text; NextSourceLine(rest, l);) {
        if (l.text.starts_with("%%")) {
            sawComment = true;
        } else if (l.text == "%") {
            if (!record.empty()) {
                if (!AddRecord(record, file, out, d)) return false;
            } else if (!sawComment && l.line > 1) {
                return Fail(d, file, l.line, "empty quote");
            }
            record.clear();
            sawComment = false;
        } else {
            record.push_back(l);
        }
    }
    if (!record.empty() && !AddRecord(record, file, out, d)) return false;
    if (out.quotes == 0) return Fail(d, file, l.line, "the collection holds no quote");
    return true;
}

bool ReadCollection(const std::string &path, Collection &out, Diagnostic &d) {
    std::string text;
    return ReadSourceFile(path, text, d) && ParseCollection(text, path, out, d);
}

bool ReadCollectionFiles(const std::vector<std::string> &files, Collection &out, Diagnostic &d) {
    return ReadCollection(files.front(), out, d);
}
