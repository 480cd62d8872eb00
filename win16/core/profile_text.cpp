// Looking up and editing the lines of a profile file, as Windows does.
#include "profile_text.h"

#include "ansi_text.h"
#include "letter_case.h"

namespace {

constexpr size_t None = std::string::npos;

// One line of the file: its text is [start, textEnd), its line end [textEnd, end).
struct LineSpan {
    size_t start = 0, textEnd = 0, end = 0;
};

bool NextLine(std::string_view bytes, size_t *pos, LineSpan *line) {
    if (*pos >= bytes.size()) return false;
    size_t lf = bytes.find('\n', *pos);
    line->start = *pos;
    line->end = lf == None ? bytes.size() : lf + 1;
    line->textEnd = lf == None ? bytes.size() : lf;
    if (lf != None && lf > *pos && bytes[lf - 1] == '\r') --line->textEnd;
    *pos = line->end;
    return true;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

// The marks of the syntax are ASCII, the same bytes in UTF-8 and in 1252, so a line is cut up
// as it is on disk; only names and the value sought are converted.
struct ParsedLine {
    LineKind kind;
    std::string_view name;  // section or key, as on disk
    std::string_view value; // of a key, as on disk
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

ParsedLine ParseLine(std::string_view bytes, LineSpan span) {
    std::string_view s = Trim(bytes.substr(span.start, span.textEnd - span.start));
    if (s.empty()) return {LineKind::Blank, {}, {}};
    if (s.front() == ';') return {LineKind::Comment, {}, {}};
    if (s.front() == '[') return {LineKind::Section, Trim(s.substr(1, s.find(']') - 1)), {}};
    size_t eq = s.find('=');
    if (eq == None) return {LineKind::Other, {}, {}};
    return {LineKind::Key, Trim(s.substr(0, eq)), Trim(s.substr(eq + 1))};
}

std::string AsAnsi(const ProfileText &profile, std::string_view text) {
    return profile.utf8 ? Utf8ToAnsi(text) : std::string(text);
}

bool SameName(const ProfileText &profile, std::string_view onDisk, std::string_view wanted) {
    // A character takes one to four bytes on disk.
    if (onDisk.size() < wanted.size() || onDisk.size() > 4 * wanted.size()) return false;
    return SameIgnoringCase(AsAnsi(profile, onDisk), wanted);
}

// Where a key lies in the file, or where it would go.
struct KeyPlace {
    bool sectionFound = false;
    LineSpan lastKey; // the section's last key line, else its header
    std::optional<LineSpan> key;
    LineSpan lastLine; // of the file
};

KeyPlace LocateKey(const ProfileText &profile, std::string_view section, std::string_view key) {
    KeyPlace place;
    LineSpan span{profile.textStart, profile.textStart, profile.textStart};
    place.lastLine = span;
    for (size_t pos = profile.textStart; NextLine(profile.bytes, &pos, &span);) {
        place.lastLine = span;
        ParsedLine line = ParseLine(profile.bytes, span);
        if (line.kind == LineKind::Section) {
            if (place.sectionFound) break;
            if (SameName(profile, line.name, section))
                place.sectionFound = true, place.lastKey = span;
        } else if (place.sectionFound && line.kind == LineKind::Key) {
            place.lastKey = span;
            if (SameName(profile, line.name, key)) {
                place.key = span;
                break;
            }
        }
    }
    return place;
}

// The line end the file already uses, so that added lines look like the others.
std::string_view LineEnd(std::string_view bytes) {
    size_t lf = bytes.find('\n');
    return lf != None && lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

std::string AsUtf8(const ProfileText &profile, size_t from, size_t to) {
    std::string_view part(profile.bytes.data() + from, to - from);
    return profile.utf8 ? std::string(part) : AnsiToUtf8(part);
}

std::string Lowered(std::string_view name) {
    std::string lower(name);
    for (char &c : lower)
        c = LowerLetter(c);
    return lower;
}

using SectionKeys = std::map<std::string, std::string>;

// As a look-up through the file finds them: a section's keys are those up to the next section
// header, and a section or key seen before hides a later one of the same name. The lines from
// `from` up to `to` are taken into the index, after those before them left it with the keys of
// a section (or of none, a repeated one). False when one of them is a section header.
bool IndexLines(ProfileText &profile, size_t from, size_t to, SectionKeys *keys) {
    bool noHeader = true;
    LineSpan span;
    for (size_t pos = from; pos < to && NextLine(profile.bytes, &pos, &span);) {
        ParsedLine line = ParseLine(profile.bytes, span);
        if (line.kind == LineKind::Section) {
            auto [section, added] = profile.values.try_emplace(Lowered(AsAnsi(profile, line.name)));
            keys = added ? &section->second : nullptr;
            noHeader = false;
        } else if (keys && line.kind == LineKind::Key) {
            keys->try_emplace(Lowered(AsAnsi(profile, line.name)), AsAnsi(profile, line.value));
        }
    }
    return noHeader;
}

void IndexValues(ProfileText &profile) {
    profile.values.clear();
    IndexLines(profile, profile.textStart, profile.bytes.size(), nullptr);
}

// The new text goes between the bytes before `from` and those from `to` on.
struct Edit {
    size_t from, to;
    std::string text;
};

Edit EditFor(const ProfileText &profile, const KeyPlace &place, std::string_view section,
             std::string_view key, std::string_view value) {
    std::string end(LineEnd(profile.bytes));
    std::string keyLine = AnsiToUtf8(std::string(key) + "=" + std::string(value));
    if (place.key) return {place.key->start, place.key->textEnd, keyLine};
    if (place.sectionFound) {
        size_t at = place.lastKey.end;
        return {at, at, (at == place.lastKey.textEnd ? end : "") + keyLine + end};
    }
    const LineSpan &last = place.lastLine;
    bool empty = profile.bytes.size() == profile.textStart;
    std::string_view lastText(profile.bytes.data() + last.start, last.textEnd - last.start);
    std::string text;
    // A blank line keeps sections apart, as an editor's user would leave them.
    if (!empty && last.end == last.textEnd) text += end;
    if (!empty && !Trim(lastText).empty()) text += end;
    text += AnsiToUtf8("[" + std::string(section) + "]") + end + keyLine + end;
    return {profile.bytes.size(), profile.bytes.size(), text};
}

// The index after an edit of a UTF-8 file, as a new parse would make it, from the edited lines
// alone: the key's own line rewritten, or lines added after its section's keys or at the end of
// the file. False when that cannot tell: the key's line rewritten as anything but one line of
// that key, or a section header added in the middle of the file, which would take the lines
// after it from their section.
bool IndexEdit(ProfileText &profile, const KeyPlace &place, const Edit &edit,
               std::string_view section, std::string_view key) {
    size_t editEnd = edit.from + edit.text.size();
    bool atFileEnd = editEnd == profile.bytes.size();
    SectionKeys *keys = place.sectionFound ? &profile.values[Lowered(section)] : nullptr;
    if (!place.key) return IndexLines(profile, edit.from, editEnd, keys) || atFileEnd;
    if (edit.text.find('\n') != None) return false;
    LineSpan span;
    size_t pos = edit.from;
    NextLine(profile.bytes, &pos, &span);
    ParsedLine line = ParseLine(profile.bytes, span);
    std::string name = Lowered(AsAnsi(profile, line.name));
    if (line.kind != LineKind::Key || name != Lowered(key)) return false;
    (*keys)[name] = AsAnsi(profile, line.value);
    return true;
}

} // namespace

ProfileText ParseProfileText(std::string bytes) {
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    size_t start = bytes.starts_with(Mark) ? Mark.size() : 0;
    bool utf8 = IsValidUtf8(std::string_view(bytes).substr(start));
    ProfileText profile{std::move(bytes), start, utf8, {}};
    IndexValues(profile);
    return profile;
}

std::optional<std::string> FindProfileValue(const ProfileText &profile, std::string_view section,
                                            std::string_view key) {
    auto keys = profile.values.find(Lowered(section));
    if (keys == profile.values.end()) return std::nullopt;
    auto value = keys->second.find(Lowered(key));
    if (value == keys->second.end()) return std::nullopt;
    return value->second;
}

bool SetProfileValue(ProfileText &profile, std::string_view section, std::string_view key,
                     std::string_view value) {
    KeyPlace place = LocateKey(profile, section, key);
    Edit edit = EditFor(profile, place, section, key, value);
    if (!profile.utf8) {
        // A file from Windows becomes UTF-8 whole, once, and is indexed anew.
        std::string updated = profile.bytes.substr(0, profile.textStart) +
                              AsUtf8(profile, profile.textStart, edit.from) + edit.text +
                              AsUtf8(profile, edit.to, profile.bytes.size());
        if (updated == profile.bytes) return false;
        profile = ParseProfileText(std::move(updated));
        return true;
    }
    if (profile.bytes.compare(edit.from, edit.to - edit.from, edit.text) == 0) return false;
    profile.bytes.replace(edit.from, edit.to - edit.from, edit.text);
    if (!IndexEdit(profile, place, edit, section, key)) IndexValues(profile);
    return true;
}
