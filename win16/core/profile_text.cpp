// Looking up and editing the lines of a profile file, as Windows does.
#include "profile_text.h"

#include "ansi_text.h"
#include "letter_case.h"

#include <algorithm>

namespace {

constexpr size_t None = std::string::npos;

// One line of the file: its text is [start, textEnd), its line end [textEnd, end).
struct LineSpan {
    size_t start = 0, textEnd = 0, end = 0;
};

bool NextLine(std::string_view bytes, size_t *pos, LineSpan *line) {
    if (*pos >= bytes.size()) return false;
    size_t eol = std::min(bytes.find_first_of("\r\n", *pos), bytes.size());
    line->start = *pos;
    line->textEnd = eol;
    line->end = bytes.compare(eol, 2, "\r\n") == 0 ? eol + 2 : std::min(eol + 1, bytes.size());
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
    return c == ' ' || c == '\t';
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

// Where a key lies in the file, or where it would go; with no key, where its section ends.
struct KeyPlace {
    bool sectionFound = false;
    LineSpan lastKey; // the section's last key line, else its header
    std::optional<LineSpan> key;
    LineSpan lastLine;               // of the file
    size_t sectionStart, sectionEnd; // its header, and the next one or the end of the file
};

KeyPlace LocateKey(const ProfileText &profile, std::string_view section,
                   std::optional<std::string_view> key) {
    KeyPlace place{};
    LineSpan span{profile.textStart, profile.textStart, profile.textStart};
    place.lastLine = span;
    place.sectionEnd = profile.bytes.size();
    for (size_t pos = profile.textStart; NextLine(profile.bytes, &pos, &span);) {
        place.lastLine = span;
        ParsedLine line = ParseLine(profile.bytes, span);
        if (line.kind == LineKind::Section) {
            if (place.sectionFound) {
                place.sectionEnd = span.start;
                break;
            }
            if (SameName(profile, line.name, section))
                place.sectionFound = true, place.lastKey = span, place.sectionStart = span.start;
        } else if (place.sectionFound && line.kind == LineKind::Key) {
            place.lastKey = span;
            if (key && SameName(profile, line.name, *key)) {
                place.key = span;
                break;
            }
        }
    }
    return place;
}

// The line end the file already uses, so that added lines look like the others.
std::string_view LineEnd(std::string_view bytes) {
    size_t eol = bytes.find_first_of("\r\n");
    if (eol == None || bytes[eol] == '\n') return "\n";
    return bytes.compare(eol, 2, "\r\n") == 0 ? "\r\n" : "\r";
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

// Takes a key into its section unless one of that name is there already.
void AddKey(ProfileSection &section, std::string name, std::string value) {
    auto [at, added] = section.keyIndex.try_emplace(Lowered(name), section.keys.size());
    if (added) section.keys.push_back({std::move(name), std::move(value)});
}

// As a look-up through the file finds them: a section's keys are those up to the next section
// header, and a section or key seen before hides a later one of the same name. The lines from
// `from` up to `to` are taken into the index, after those before them left it with the keys of
// a section (or of none, a repeated one). False when one of them is a section header.
bool IndexLines(ProfileText &profile, size_t from, size_t to, ProfileSection *keys) {
    bool noHeader = true;
    LineSpan span;
    for (size_t pos = from; pos < to && NextLine(profile.bytes, &pos, &span);) {
        ParsedLine line = ParseLine(profile.bytes, span);
        if (line.kind == LineKind::Section) {
            auto [section, added] =
                profile.sections.try_emplace(Lowered(AsAnsi(profile, line.name)));
            keys = added ? &section->second : nullptr;
            noHeader = false;
        } else if (keys && line.kind == LineKind::Key) {
            AddKey(*keys, AsAnsi(profile, line.name), AsAnsi(profile, line.value));
        }
    }
    return noHeader;
}

void IndexValues(ProfileText &profile) {
    profile.sections.clear();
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
    ProfileSection *keys = place.sectionFound ? &profile.sections[Lowered(section)] : nullptr;
    if (!place.key) return IndexLines(profile, edit.from, editEnd, keys) || atFileEnd;
    if (edit.text.find_first_of("\r\n") != None) return false;
    LineSpan span;
    size_t pos = edit.from;
    NextLine(profile.bytes, &pos, &span);
    ParsedLine line = ParseLine(profile.bytes, span);
    std::string name = AsAnsi(profile, line.name);
    if (line.kind != LineKind::Key || Lowered(name) != Lowered(key)) return false;
    auto known = keys->keyIndex.find(Lowered(name));
    if (known == keys->keyIndex.end()) return false;
    keys->keys[known->second] = {std::move(name), AsAnsi(profile, line.value)};
    return true;
}

// Puts the edit into the bytes; a file from Windows becomes UTF-8 whole, once. False when the
// bytes already say so.
bool Apply(ProfileText &profile, const Edit &edit) {
    if (!profile.utf8) {
        std::string updated = profile.bytes.substr(0, profile.textStart) +
                              AsUtf8(profile, profile.textStart, edit.from) + edit.text +
                              AsUtf8(profile, edit.to, profile.bytes.size());
        if (updated == profile.bytes) return false;
        profile.bytes = std::move(updated);
        profile.utf8 = true;
        return true;
    }
    if (profile.bytes.compare(edit.from, edit.to - edit.from, edit.text) == 0) return false;
    profile.bytes.replace(edit.from, edit.to - edit.from, edit.text);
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

const ProfileSection *FindProfileSection(const ProfileText &profile, std::string_view section) {
    auto found = profile.sections.find(Lowered(section));
    return found == profile.sections.end() ? nullptr : &found->second;
}

std::optional<std::string> FindProfileValue(const ProfileText &profile, std::string_view section,
                                            std::string_view key) {
    const ProfileSection *keys = FindProfileSection(profile, section);
    if (!keys) return std::nullopt;
    auto found = keys->keyIndex.find(Lowered(key));
    if (found == keys->keyIndex.end()) return std::nullopt;
    return keys->keys[found->second].value;
}

bool SetProfileValue(ProfileText &profile, std::string_view section, std::string_view key,
                     std::string_view value) {
    KeyPlace place = LocateKey(profile, section, key);
    Edit edit = EditFor(profile, place, section, key, value);
    bool inPlace = profile.utf8; // else the whole file changes, and is indexed anew
    if (!Apply(profile, edit)) return false;
    if (!inPlace || !IndexEdit(profile, place, edit, section, key)) IndexValues(profile);
    return true;
}

// Removing lines can show a repeated section or key that they hid: the file is indexed anew.
bool RemoveFromProfile(ProfileText &profile, std::string_view section,
                       std::optional<std::string_view> key) {
    KeyPlace place = LocateKey(profile, section, key);
    if (!place.sectionFound || (key && !place.key)) return false;
    Edit edit = key ? Edit{place.key->start, place.key->end, ""}
                    : Edit{place.sectionStart, place.sectionEnd, ""};
    if (!Apply(profile, edit)) return false;
    IndexValues(profile);
    return true;
}
