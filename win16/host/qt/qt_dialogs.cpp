// Dialogs, message boxes and the font chooser. A dialog is a top level like the program's
// windows, modal over its owner and shown in the font of its template, whose controls the
// core places in its client area. Message boxes are Qt's, with the sound of their icon as
// Windows played it; ChooseFont is Qt's font dialog.
#include "qt_fonts.h"
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include <cstring>

namespace {

// MessageBox's buttons (the low four bits of its type), its default button, and the answers.
constexpr UINT OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
constexpr UINT SecondDefault = 0x0100, ThirdDefault = 0x0200;
constexpr int16_t IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7;

// Qt's own texts in the dialogs (the message box's buttons, the font chooser, an edit's menu)
// speak the program's language; loaded with the first dialog, which most runs never open.
void TranslateQtDialogs() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    static QTranslator translator;
    if (translator.load(QLocale(QLocale::Spanish), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

QWidget *FrameOf(HWND window) {
    const QtWindow *w = FindQtWindow(window);
    return w ? w->frame : nullptr;
}

struct BoxButton {
    QMessageBox::StandardButton button;
    int16_t id;
};

std::vector<BoxButton> ButtonsOf(UINT type) {
    using B = QMessageBox;
    switch (type & 0x000F) {
    case OkCancel:
        return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case AbortRetryIgnore:
        return {{B::Abort, IdAbort}, {B::Retry, IdRetry}, {B::Ignore, IdIgnore}};
    case YesNoCancel:
        return {{B::Yes, IdYes}, {B::No, IdNo}, {B::Cancel, IDCANCEL}};
    case YesNo:
        return {{B::Yes, IdYes}, {B::No, IdNo}};
    case RetryCancel:
        return {{B::Retry, IdRetry}, {B::Cancel, IDCANCEL}};
    default:
        return {{B::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOfBox(UINT type) {
    switch (type & 0x00F0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int16_t PointSizeOf(const QFont &font) {
    double points = font.pointSizeF();
    if (points <= 0) {
        QScreen *screen = QGuiApplication::primaryScreen();
        points = font.pixelSize() * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96);
    }
    return static_cast<int16_t>(qRound(points * 10));
}

void FillLogFont(LOGFONT &f, const QFont &font, int16_t pointSize) {
    f = LOGFONT{};
    std::string face = QStringToAnsi(font.family()).substr(0, LF_FACESIZE - 1);
    memcpy(f.lfFaceName, face.c_str(), face.size() + 1);
    f.lfHeight = static_cast<int16_t>(-MulDiv(pointSize, QtLogPixelsY(), 720));
    f.lfWeight = static_cast<int16_t>(font.weight());
    f.lfItalic = font.italic();
    f.lfUnderline = font.underline();
    f.lfStrikeOut = font.strikeOut();
}

// Qt's chooser has no options for these: its parts are found by their kind. Its effects (strike
// out and underline) are the group of check boxes.
void HideEffects(QFontDialog &chooser) {
    for (QGroupBox *group : chooser.findChildren<QGroupBox *>())
        if (!group->findChildren<QCheckBox *>().isEmpty()) group->hide();
}

// The one list of choices is the writing system's: Latin, as the program's text is, chosen as
// the person would, and then out of sight with its label.
void OfferOnlyLatinFonts(QFontDialog &chooser) {
    for (QComboBox *systems : chooser.findChildren<QComboBox *>()) {
        int latin = systems->findText(QFontDatabase::writingSystemName(QFontDatabase::Latin));
        if (latin < 0) continue;
        systems->setCurrentIndex(latin);
        emit systems->activated(latin);
        systems->hide();
        for (QLabel *label : chooser.findChildren<QLabel *>())
            if (label->buddy() == systems) label->hide();
    }
}

} // namespace

bool CreateQtDialog(HWND dialog, HWND owner, const HostWindowSpec &request) {
    TranslateQtDialogs();
    QWidget *ownerFrame = FrameOf(owner);
    HostWindowSpec own = request;
    // Over an owner that stays on top, the dialog must too, or it would open behind it.
    if (ownerFrame && (ownerFrame->windowFlags() & Qt::WindowStaysOnTopHint))
        own.exStyle |= WS_EX_TOPMOST;
    QtWindow &w = MakeTopLevel(dialog, own, ownerFrame);
    w.dialog = true;
    w.frame->setWindowFlag(Qt::Dialog);
    SetAccessibleRole(w.frame, QAccessible::Dialog);
    w.frame->setWindowModality(ownerFrame ? Qt::WindowModal : Qt::ApplicationModal);
    LOGFONT system{};
    strcpy(system.lfFaceName, "System");
    w.frame->setFont(FontFor(request.font ? *request.font : system).font);
    return true;
}

int16_t ShowQtMessageBox(HWND owner, const char *text, const char *caption, UINT type) {
    TranslateQtDialogs();
    QMessageBox box(IconOfBox(type), AnsiToQString(caption), AnsiToQString(text),
                    QMessageBox::NoButton, FrameOf(owner));
    std::vector<BoxButton> buttons = ButtonsOf(type);
    for (const BoxButton &b : buttons)
        box.addButton(b.button);
    size_t chosenDefault = type & ThirdDefault ? 2 : type & SecondDefault ? 1 : 0;
    box.setDefaultButton(buttons[std::min(chosenDefault, buttons.size() - 1)].button);
    PlayBeep(type & 0x00F0);
    box.exec();
    auto pressed = box.standardButton(box.clickedButton());
    for (const BoxButton &b : buttons)
        if (b.button == pressed) return b.id;
    return IDCANCEL; // closed by its frame, which only a box with Cancel allows
}

bool ChooseQtFont(HWND owner, DWORD flags, LOGFONT &font, int16_t &pointSize) {
    TranslateQtDialogs();
    // The chooser lists whole points, as Windows' did: a size from a point count comes back so.
    QFont start = FontFor(font).font;
    if (font.lfHeight < 0)
        start.setPointSize(std::max(1, qRound(-font.lfHeight * 72.0 / QtLogPixelsY())));
    QFontDialog chooser(start, FrameOf(owner));
    chooser.setOption(QFontDialog::DontUseNativeDialog); // whose parts the flags would not reach
    if (!(flags & CF_EFFECTS)) HideEffects(chooser);
    if (flags & CF_ANSIONLY) OfferOnlyLatinFonts(chooser);
    if (chooser.exec() != QDialog::Accepted) return false;
    QFont chosen = chooser.selectedFont();
    pointSize = PointSizeOf(chosen);
    FillLogFont(font, chosen, pointSize);
    return true;
}
