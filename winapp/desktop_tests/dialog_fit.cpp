// The program's two dialogs on the Qt host, for the tests: each control's text measured in the
// control's own font against the rectangle it was given. One line per control with text:
//   dialog|id|kind|text|needed width|needed height|width|height
// where the needed sizes are what the widget needs to show all its text (its words on the lines
// the widget would break them into), and width and height what it has for it. The first line
// names the family of the dialogs' font: font|family.
#include "dialogs.h"
#include "program_state.h"
#include "qt_host_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include <cstdio>

namespace {

constexpr UINT Measure = WM_USER + 1;

DLGPROC dialogProc = nullptr;
const char *dialogName = "";

QString Plain(const QString &text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

void Say(UINT id, const char *kind, const QString &text, QSize needed, QSize has) {
    printf("%s|%d|%s|%s|%d|%d|%d|%d\n", dialogName, static_cast<int16_t>(id), kind,
           qPrintable(Plain(text)), needed.width(), needed.height(), has.width(), has.height());
}

// A label needs what Qt lays its text out in at its width: its lines, each as wide as its words.
void MeasureLabel(UINT id, QLabel *label) {
    int shown = label->buddy() ? Qt::TextShowMnemonic : 0;
    QRect laid = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                   Qt::TextWordWrap | shown | label->alignment(),
                                                   label->text());
    Say(id, "text", label->text(), laid.size(), label->size());
}

// A button's text goes inside the part that the style leaves for it.
void MeasureButton(UINT id, QAbstractButton *button, bool check) {
    QStyleOptionButton option;
    option.initFrom(button);
    QRect room = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    QFontMetrics m = button->fontMetrics();
    Say(id, check ? "check box" : "button", button->text(),
        {m.horizontalAdvance(Plain(button->text())), m.height()}, room.size());
}

void MeasureList(UINT id, QComboBox *list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                               QStyle::SC_ComboBoxEditField, list);
    QFontMetrics m = list->fontMetrics();
    for (int i = 0; i < list->count(); ++i)
        Say(id, "list", list->itemText(i), {m.horizontalAdvance(list->itemText(i)), m.height()},
            room.size());
}

void MeasureEdit(UINT id, QLineEdit *edit) {
    QRect room = edit->contentsRect().marginsRemoved(edit->textMargins());
    QFontMetrics m = edit->fontMetrics();
    QString widest = "65535"; // the most the seconds take
    Say(id, "edit", widest, {m.horizontalAdvance(widest), m.height()}, room.size());
}

void MeasureDialog(HWND dialog) {
    if (dialogProc == DLGCONFIGMH)
        printf("font|%s\n", qPrintable(QFontInfo(FindQtWindow(dialog)->frame->font()).family()));
    for (const auto &[control, c] : QtHost().controls) {
        if (c.dialog != dialog) continue;
        UINT id = GetWindowWord(control, GWW_ID);
        if (auto *label = qobject_cast<QLabel *>(c.widget); label && label->pixmap().isNull())
            MeasureLabel(id, label);
        else if (auto *check = qobject_cast<QCheckBox *>(c.widget))
            MeasureButton(id, check, true);
        else if (auto *button = qobject_cast<QPushButton *>(c.widget))
            MeasureButton(id, button, false);
        else if (auto *list = qobject_cast<QComboBox *>(c.widget))
            MeasureList(id, list);
        else if (auto *edit = qobject_cast<QLineEdit *>(c.widget))
            MeasureEdit(id, edit);
    }
    fflush(stdout);
}

// The dialog's own procedure, then the measures once its texts are set, and the end.
BOOL CALLBACK Measuring(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == Measure) {
        MeasureDialog(dialog);
        return EndDialog(dialog, 0);
    }
    BOOL handled = dialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) PostMessage(dialog, Measure, 0, 0);
    return handled;
}

void Run(HINSTANCE instance, const char *name, DLGPROC proc, LPARAM param) {
    dialogProc = proc;
    dialogName = name;
    DialogBoxParam(instance, name, 0, Measuring, param);
}

} // namespace

int16_t PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int16_t) {
    SetUpProgramState(instance);
    Run(instance, "DlgConfig", DLGCONFIGMH, Win16FarPointer(&displaySettings));
    Run(instance, "DlgAcerca", DLGACERCAMH, quoteCount);
    return 0;
}
