// The resource script's parser: statements, expressions over macros and Windows names.
#include "rc_script.h"

#include "ansi_text.h"
#include "letter_case.h"
#include "rc_lexer.h"
#include "source_file.h"
#include "windows_constants.h"

#include <map>
#include <set>

namespace rc {
namespace {

constexpr uint32_t ChildVisible = 0x50000000; // WS_CHILD | WS_VISIBLE, every control has them
constexpr int MaxMacroDepth = 32;
// Parentheses, signs and popups nest by recursion; far deeper than any real script, far below
// what the stack holds.
constexpr int MaxNesting = 200;

struct Parser {
    Preprocessed pp;
    size_t at = 0;
    Diagnostic &d;
    std::string scriptDir;
    int nesting = 0; // how deep the parse is in nested expressions and popups
    // Each macro's value, worked out once: macros made of macros would otherwise take time
    // exponential in their depth.
    std::map<std::string, int64_t> macroValues;

    const Token &Peek() const { return pp.tokens[at]; }
    const Token &Take() { return pp.tokens[at < pp.tokens.size() - 1 ? at++ : at]; }
    bool Error(const std::string &message) { return Fail(d, Peek().file, Peek().line, message); }
    bool IsWord(const char *w) const {
        return Peek().kind == TokenKind::Identifier && Peek().text == w;
    }
    bool IsPunct(char c) const { return Peek().kind == TokenKind::Punct && Peek().text[0] == c; }
    bool SkipPunct(char c) {
        if (!IsPunct(c)) return false;
        Take();
        return true;
    }
};

bool IsBegin(const Parser &p) {
    return p.IsWord("BEGIN") || p.IsPunct('{');
}
bool IsEnd(const Parser &p) {
    return p.IsWord("END") || p.IsPunct('}');
}

bool ExpectBegin(Parser &p) {
    if (!IsBegin(p)) return p.Error("expected BEGIN");
    p.Take();
    return true;
}

bool ExpectComma(Parser &p) {
    return p.SkipPunct(',') || p.Error("expected ','");
}

bool IsDefinedWord(const Parser &p, const Token &t) {
    return p.pp.macros.contains(t.text) || WindowsConstant(t.text).has_value();
}

bool Expression(Parser &p, std::vector<Token> &tokens, size_t &at, int depth, int64_t &value);

// Entering one level of nesting, refused at the limit; LeaveNesting undoes it.
bool EnterNesting(Parser &p, const Token &at) {
    if (p.nesting == MaxNesting)
        return Fail(p.d, at.file, at.line,
                    "nested over " + std::to_string(MaxNesting) + " levels deep");
    ++p.nesting;
    return true;
}

bool LeaveNesting(Parser &p, bool ok) {
    --p.nesting;
    return ok;
}

// Every value stays within what a 32-bit field holds, signed or not, so that no sum overflows.
bool InRange(Parser &p, const Token &at, int64_t value) {
    return (value >= -MaxNumber && value <= MaxNumber) ||
           Fail(p.d, at.file, at.line, "number out of range");
}

// A value named by a macro is the value of the macro's tokens as an expression.
bool WordValue(Parser &p, const Token &t, int depth, int64_t &value) {
    if (auto c = WindowsConstant(t.text)) {
        value = *c;
        return true;
    }
    auto m = p.pp.macros.find(t.text);
    if (m == p.pp.macros.end() || m->second.empty())
        return Fail(p.d, t.file, t.line, "unknown name '" + t.text + "'");
    if (auto known = p.macroValues.find(t.text); known != p.macroValues.end()) {
        value = known->second;
        return true;
    }
    if (depth >= MaxMacroDepth) return Fail(p.d, t.file, t.line, "macro '" + t.text + "' recurses");
    std::vector<Token> body = m->second;
    Token end;
    end.file = t.file;
    end.line = t.line;
    body.push_back(end);
    size_t at = 0;
    if (!Expression(p, body, at, depth + 1, value)) return false;
    if (body[at].kind != TokenKind::End)
        return Fail(p.d, t.file, t.line, "macro '" + t.text + "' is not a number");
    p.macroValues[t.text] = value;
    return true;
}

bool Primary(Parser &p, std::vector<Token> &tokens, size_t &at, int depth, int64_t &value) {
    const Token &t = tokens[at];
    bool punct = t.kind == TokenKind::Punct;
    if (punct && (t.text == "-" || t.text == "~")) {
        ++at;
        if (!EnterNesting(p, t) || !LeaveNesting(p, Primary(p, tokens, at, depth, value)))
            return false;
        value = t.text == "-" ? -value : ~value;
        return InRange(p, t, value);
    }
    if (punct && t.text == "(") {
        ++at;
        if (!EnterNesting(p, t) || !LeaveNesting(p, Expression(p, tokens, at, depth, value)))
            return false;
        if (tokens[at].kind != TokenKind::Punct || tokens[at].text != ")")
            return Fail(p.d, tokens[at].file, tokens[at].line, "expected ')'");
        ++at;
        return true;
    }
    if (t.kind == TokenKind::Number) {
        value = t.value;
        ++at;
        return true;
    }
    if (t.kind == TokenKind::Identifier) {
        ++at;
        return WordValue(p, t, depth, value);
    }
    return Fail(p.d, t.file, t.line, "expected a number");
}

bool Expression(Parser &p, std::vector<Token> &tokens, size_t &at, int depth, int64_t &value) {
    if (!Primary(p, tokens, at, depth, value)) return false;
    while (tokens[at].kind == TokenKind::Punct &&
           (tokens[at].text == "|" || tokens[at].text == "+")) {
        const Token &op = tokens[at++];
        int64_t rhs = 0;
        if (!Primary(p, tokens, at, depth, rhs)) return false;
        value = op.text == "|" ? (value | rhs) : value + rhs;
        if (!InRange(p, op, value)) return false;
    }
    return true;
}

bool Number(Parser &p, int64_t &value) {
    return Expression(p, p.pp.tokens, p.at, 0, value);
}

// A 16-bit field: ids, coordinates and sizes may be written signed (-1) or unsigned.
template <typename T> bool Number16(Parser &p, T &out) {
    const Token &t = p.Peek();
    int64_t v = 0;
    if (!Number(p, v)) return false;
    if (v < INT16_MIN || v > UINT16_MAX)
        return Fail(p.d, t.file, t.line, "value out of 16-bit range");
    out = static_cast<T>(static_cast<uint16_t>(v));
    return true;
}

bool Number32(Parser &p, uint32_t &out) {
    int64_t v = 0;
    if (!Number(p, v)) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool Text(Parser &p, std::string &out) {
    const Token &t = p.Peek();
    if (t.kind != TokenKind::String) return p.Error("expected a \"string\"");
    size_t bad = 0;
    if (!Utf8ToAnsiExact(t.text, out, bad))
        return p.Error("string holds a character that has no Windows-1252 form");
    p.Take();
    return true;
}

bool Name(Parser &p, ResourceName &out) {
    const Token &t = p.Peek();
    if (t.kind == TokenKind::Number || (t.kind == TokenKind::Identifier && IsDefinedWord(p, t))) {
        out.isOrdinal = true;
        return Number16(p, out.ordinal);
    }
    if (t.kind != TokenKind::Identifier && t.kind != TokenKind::String)
        return p.Error("expected a resource name or number");
    out.isOrdinal = false;
    size_t bad = 0;
    if (!Utf8ToAnsiExact(t.text, out.name, bad) || out.name.empty())
        return p.Error("bad resource name");
    p.Take();
    return true;
}

// Memory options are accepted for compatibility; every resource is moveable and discardable.
void SkipMemoryOptions(Parser &p) {
    static const std::set<std::string> Options = {"PRELOAD",     "LOADONCALL", "MOVEABLE", "FIXED",
                                                  "DISCARDABLE", "PURE",       "IMPURE"};
    while (p.Peek().kind == TokenKind::Identifier && Options.contains(p.Peek().text))
        p.Take();
}

bool StringTable(Parser &p, ResourceScript &out) {
    SkipMemoryOptions(p);
    if (!ExpectBegin(p)) return false;
    while (!IsEnd(p)) {
        if (p.Peek().kind == TokenKind::End) return p.Error("STRINGTABLE without END");
        const Token at = p.Peek();
        uint16_t id = 0;
        std::string text;
        if (!Number16(p, id)) return false;
        p.SkipPunct(',');
        if (!Text(p, text)) return false;
        if (text.size() > ne::MaxCountedStringLength)
            return Fail(p.d, at.file, at.line,
                        "string over " + std::to_string(ne::MaxCountedStringLength) +
                            " characters");
        if (!out.strings.emplace(id, text).second)
            return Fail(p.d, at.file, at.line, "string " + std::to_string(id) + " defined twice");
    }
    p.Take();
    return true;
}

bool Icon(Parser &p, const ResourceName &name, const Token &at, ResourceScript &out) {
    SkipMemoryOptions(p);
    if (p.Peek().kind != TokenKind::String) return p.Error("ICON needs a \"file\"");
    std::string file = p.Take().text;
    out.icons.push_back(
        {name, file.starts_with("/") ? file : p.scriptDir + file, at.file, at.line});
    return true;
}

bool MenuItems(Parser &p, std::vector<MenuItem> &items);

bool MenuOptions(Parser &p, uint16_t &flags) {
    static const std::pair<const char *, uint16_t> Options[] = {
        {"GRAYED", ne::MenuGrayed},   {"INACTIVE", ne::MenuInactive},
        {"CHECKED", ne::MenuChecked}, {"MENUBARBREAK", ne::MenuBarBreak},
        {"MENUBREAK", ne::MenuBreak}, {"HELP", ne::MenuHelp}};
    while (p.SkipPunct(',') || p.Peek().kind == TokenKind::Identifier) {
        bool known = false;
        for (const auto &[word, flag] : Options)
            if (p.IsWord(word)) {
                flags |= flag;
                known = true;
            }
        if (!known) return p.Error("unknown menu option '" + p.Peek().text + "'");
        p.Take();
        if (IsBegin(p)) break;
    }
    return true;
}

bool MenuItemStatement(Parser &p, std::vector<MenuItem> &items) {
    MenuItem item;
    if (p.IsWord("POPUP")) {
        p.Take();
        item.popup = true;
        if (!Text(p, item.text)) return false;
        if (!IsBegin(p) && !MenuOptions(p, item.flags)) return false;
        if (!EnterNesting(p, p.Peek()) || !LeaveNesting(p, MenuItems(p, item.items))) return false;
        if (item.items.empty()) return p.Error("empty POPUP");
    } else if (p.IsWord("MENUITEM")) {
        p.Take();
        if (p.IsWord("SEPARATOR")) {
            p.Take(); // a separator is an item with no text, id or flags
        } else {
            if (!Text(p, item.text) || !ExpectComma(p) || !Number16(p, item.id)) return false;
            if (p.IsPunct(',') && !MenuOptions(p, item.flags)) return false;
        }
    } else {
        return p.Error("expected POPUP, MENUITEM or END");
    }
    items.push_back(std::move(item));
    return true;
}

bool MenuItems(Parser &p, std::vector<MenuItem> &items) {
    if (!ExpectBegin(p)) return false;
    while (!IsEnd(p)) {
        if (p.Peek().kind == TokenKind::End) return p.Error("MENU without END");
        if (!MenuItemStatement(p, items)) return false;
    }
    p.Take();
    return true;
}

bool MenuResource(Parser &p, const ResourceName &name, ResourceScript &out) {
    SkipMemoryOptions(p);
    Menu menu{name, {}};
    if (!MenuItems(p, menu.items)) return false;
    if (menu.items.empty()) return p.Error("empty MENU");
    out.menus.push_back(std::move(menu));
    return true;
}

bool Rectangle(Parser &p, int16_t &x, int16_t &y, int16_t &cx, int16_t &cy) {
    return Number16(p, x) && ExpectComma(p) && Number16(p, y) && ExpectComma(p) &&
           Number16(p, cx) && ExpectComma(p) && Number16(p, cy);
}

bool OptionalStyle(Parser &p, uint32_t &style) {
    uint32_t extra = 0;
    if (!p.SkipPunct(',')) return true;
    if (!Number32(p, extra)) return false;
    style |= extra;
    return true;
}

struct ControlKind {
    const char *word;
    ne::ControlClass cls;
    uint32_t base;
    bool hasText;
};

constexpr ControlKind ControlKinds[] = {
    {"LTEXT", ne::ControlClass::Static, 0x0, true},
    {"CTEXT", ne::ControlClass::Static, 0x1, true},
    {"RTEXT", ne::ControlClass::Static, 0x2, true},
    {"PUSHBUTTON", ne::ControlClass::Button, 0x0, true},
    {"DEFPUSHBUTTON", ne::ControlClass::Button, 0x1, true},
    {"CHECKBOX", ne::ControlClass::Button, 0x2, true},
    {"AUTOCHECKBOX", ne::ControlClass::Button, 0x3, true},
    {"EDITTEXT", ne::ControlClass::Edit, 0x0, false},
    {"LISTBOX", ne::ControlClass::ListBox, 0x0, false},
    {"COMBOBOX", ne::ControlClass::ComboBox, 0x0, false},
    {"SCROLLBAR", ne::ControlClass::ScrollBar, 0x0, false},
};

bool ClassByName(Parser &p, ne::ControlClass &cls) {
    static const std::pair<const char *, ne::ControlClass> Classes[] = {
        {"BUTTON", ne::ControlClass::Button},       {"EDIT", ne::ControlClass::Edit},
        {"STATIC", ne::ControlClass::Static},       {"LISTBOX", ne::ControlClass::ListBox},
        {"SCROLLBAR", ne::ControlClass::ScrollBar}, {"COMBOBOX", ne::ControlClass::ComboBox}};
    std::string name = p.Peek().text;
    for (char &c : name)
        c = UpperLetter(c);
    for (const auto &[word, value] : Classes)
        if (name == word) {
            cls = value;
            p.Take();
            return true;
        }
    return p.Error("unknown control class '" + p.Peek().text + "'");
}

// CONTROL text, id, class, style, x, y, cx, cy
bool GenericControl(Parser &p, DialogControl &c) {
    uint32_t style = 0;
    if (!Text(p, c.text) || !ExpectComma(p) || !Number16(p, c.id) || !ExpectComma(p) ||
        !ClassByName(p, c.cls) || !ExpectComma(p) || !Number32(p, style) || !ExpectComma(p) ||
        !Rectangle(p, c.x, c.y, c.cx, c.cy))
        return false;
    c.style = ChildVisible | style;
    return true;
}

// ICON icon, id, x, y [, cx, cy [, style]]
bool IconControl(Parser &p, DialogControl &c) {
    ResourceName icon;
    c.cls = ne::ControlClass::Static;
    c.style = ChildVisible | 0x3; // SS_ICON
    if (!Name(p, icon) || !ExpectComma(p) || !Number16(p, c.id) || !ExpectComma(p) ||
        !Number16(p, c.x) || !ExpectComma(p) || !Number16(p, c.y))
        return false;
    c.textIsOrdinal = icon.isOrdinal;
    c.textOrdinal = icon.ordinal;
    c.text = icon.name;
    if (p.SkipPunct(',') && !(Number16(p, c.cx) && ExpectComma(p) && Number16(p, c.cy)))
        return false;
    return OptionalStyle(p, c.style);
}

bool Control(Parser &p, Dialog &dialog) {
    DialogControl c;
    if (p.IsWord("CONTROL")) {
        p.Take();
        if (!GenericControl(p, c)) return false;
    } else if (p.IsWord("ICON")) {
        p.Take();
        if (!IconControl(p, c)) return false;
    } else {
        const ControlKind *kind = nullptr;
        for (const auto &k : ControlKinds)
            if (p.IsWord(k.word)) kind = &k;
        if (!kind) return p.Error("unknown control '" + p.Peek().text + "'");
        p.Take();
        c.cls = kind->cls;
        c.style = ChildVisible | kind->base;
        if (kind->hasText && !(Text(p, c.text) && ExpectComma(p))) return false;
        if (!Number16(p, c.id) || !ExpectComma(p) || !Rectangle(p, c.x, c.y, c.cx, c.cy) ||
            !OptionalStyle(p, c.style))
            return false;
    }
    if (dialog.controls.size() == ne::MaxDialogControls)
        return p.Error("more than " + std::to_string(ne::MaxDialogControls) +
                       " controls in a dialog");
    dialog.controls.push_back(std::move(c));
    return true;
}

bool DialogHeaderStatement(Parser &p, Dialog &dialog) {
    if (p.IsWord("STYLE")) {
        p.Take();
        return Number32(p, dialog.style);
    }
    if (p.IsWord("CAPTION")) {
        p.Take();
        return Text(p, dialog.caption);
    }
    if (p.IsWord("FONT")) {
        p.Take();
        dialog.hasFont = true;
        return Number16(p, dialog.fontSize) && ExpectComma(p) && Text(p, dialog.fontFace);
    }
    return p.Error("expected STYLE, CAPTION, FONT or BEGIN");
}

bool DialogResource(Parser &p, const ResourceName &name, ResourceScript &out) {
    Dialog dialog;
    dialog.name = name;
    SkipMemoryOptions(p);
    if (!Rectangle(p, dialog.x, dialog.y, dialog.cx, dialog.cy)) return false;
    while (!IsBegin(p))
        if (!DialogHeaderStatement(p, dialog)) return false;
    p.Take();
    while (!IsEnd(p)) {
        if (p.Peek().kind == TokenKind::End) return p.Error("DIALOG without END");
        if (!Control(p, dialog)) return false;
    }
    p.Take();
    if (dialog.hasFont) dialog.style |= ne::DialogSetFont;
    out.dialogs.push_back(std::move(dialog));
    return true;
}

bool Statement(Parser &p, ResourceScript &out) {
    if (p.IsWord("STRINGTABLE")) {
        p.Take();
        return StringTable(p, out);
    }
    const Token at = p.Peek();
    ResourceName name;
    if (!Name(p, name)) return false;
    if (p.Peek().kind != TokenKind::Identifier) return p.Error("expected a resource type");
    std::string type = p.Take().text;
    if (type == "ICON") return Icon(p, name, at, out);
    if (type == "MENU") return MenuResource(p, name, out);
    if (type == "DIALOG") return DialogResource(p, name, out);
    return Fail(p.d, at.file, at.line, "unsupported resource type " + type);
}

} // namespace

bool ParseResourceScript(const std::string &path, ResourceScript &out, Diagnostic &d) {
    out = {};
    Parser p{{}, 0, d, DirectoryOf(path), 0, {}};
    bool preprocessed = PreprocessScript(path, p.pp, d);
    out.includes = p.pp.includes;
    if (!preprocessed) return false;
    while (p.Peek().kind != TokenKind::End)
        if (!Statement(p, out)) return false;
    return true;
}

} // namespace rc
