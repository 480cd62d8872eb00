// The controls of dialogs as Qt widgets, at the pixels the core worked out from the dialog's
// units. The core keeps each control's state and the dialog's keyboard: the widgets show the
// state they are given and hand over what the person does, and the keys that drive a dialog
// (Enter, Escape, Tab, mnemonics) go to the core instead of Qt's own focus handling.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// The edit whose typing the core is taking in: its own text comes back, and the widget,
// which shows it already, keeps its caret where the person left it.
HWND Echoing = 0;

// The keys handed to the core that it has not taken yet. Qt reads the keys that came together
// in one go, so a key typed right after a Tab would reach the control that had the focus before
// the core moved it; while one waits, every key waits behind it, as in a Windows dialog, whose
// keys all pass through one queue.
int KeysForTheCore = 0;

QRect RectOf(RECT r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A static's text without its mnemonic mark, as it reads: "&&" is one "&", and a lone "&" marks
// the letter after it.
QString WithoutMnemonic(const QString &s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && ++i == s.size()) break;
        out += s[i];
    }
    return out;
}

// As QLabel shows it: a label that names a control keeps its "&", which Qt underlines and gives
// screen readers as the control's key; any other shows what it reads.
QString LabelText(const QLabel *label, const QString &text, DWORD style) {
    if (!label->buddy()) return style & SS_NOPREFIX ? text : WithoutMnemonic(text);
    return style & SS_NOPREFIX ? QString(text).replace('&', "&&") : text;
}

bool IsText(HostControlKind kind) {
    return kind == HostControlKind::LeftText || kind == HostControlKind::CentredText ||
           kind == HostControlKind::RightText;
}

Qt::Alignment AlignmentOf(HostControlKind kind) {
    if (kind == HostControlKind::CentredText) return Qt::AlignHCenter | Qt::AlignTop;
    if (kind == HostControlKind::RightText) return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

// Windows gave a static text one font height per line; a label of Qt wants the font's leading
// between lines too, and a face whose letters run wider than its alphabet's average may need
// another line. So a label reaches down as far as its text needs, never less than the template
// gave it.
void FitLabel(QLabel *label, QRect at) {
    at.setHeight(std::max(at.height(), label->heightForWidth(at.width())));
    label->setGeometry(at);
}

// A check box's text runs on to the right of its box, and in a face wider than its alphabet's
// average it may need more than the template gave: the control reaches as far to the right as
// its text needs, within the dialog, never less far than the template gave it.
void FitCheckBox(QCheckBox *box, QRect at) {
    int room = std::max(at.width(), box->parentWidget()->width() - at.left());
    at.setWidth(std::clamp(box->sizeHint().width(), at.width(), room));
    box->setGeometry(at);
}

QWidget *MakeLabel(const HostControlSpec &request, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(AlignmentOf(request.kind));
    label->setText(LabelText(label, AnsiToQString(request.text), request.style));
    return label;
}

// A static icon takes the icon's own size at the control's corner, as Windows sized it.
QWidget *MakeIcon(const HostControlSpec &request, QWidget *parent, QRect &at) {
    auto *label = new QLabel(parent);
    int size = SystemIconSize * IconScale(QtLogPixelsY());
    QImage icon = IconOf(request.icon).pixmap(SystemIconSize, SystemIconSize).toImage();
    label->setPixmap(QPixmap::fromImage(icon.scaled(size, size)));
    at.setSize(QSize(size, size));
    return label;
}

QWidget *MakeBlackRect(QWidget *parent) {
    auto *rect = new QWidget(parent);
    QPalette palette = rect->palette();
    palette.setColor(QPalette::Window, ColourOf(QtSysColor(6))); // the window frame colour
    rect->setPalette(palette);
    rect->setAutoFillBackground(true);
    return rect;
}

QWidget *MakeEdit(HWND control, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    QObject::connect(edit, &QLineEdit::textEdited, [control](const QString &text) {
        std::string ansi = QStringToAnsi(text);
        DeferToCore([control, ansi] {
            Echoing = control;
            Win16HostControlEdited(control, ansi.c_str());
            Echoing = 0;
        });
    });
    return edit;
}

QWidget *MakeButton(HWND control, const HostControlSpec &request, QWidget *parent) {
    QAbstractButton *button = nullptr;
    if (request.kind == HostControlKind::CheckBox) {
        button = new QCheckBox(AnsiToQString(request.text), parent);
    } else {
        auto *push = new QPushButton(AnsiToQString(request.text), parent);
        push->setAutoDefault(false); // Enter is the core's
        push->setDefault(request.kind == HostControlKind::DefaultPushButton);
        button = push;
    }
    QObject::connect(button, &QAbstractButton::clicked,
                     [control] { DeferToCore([control] { Win16HostControlClicked(control); }); });
    return button;
}

QWidget *MakeList(HWND control, QWidget *parent, QRect &at) {
    auto *list = new QComboBox(parent);
    QObject::connect(list, &QComboBox::activated, [control](int entry) {
        DeferToCore(
            [control, entry] { Win16HostListChosen(control, static_cast<int16_t>(entry)); });
    });
    at.setHeight(list->sizeHint().height()); // the template's height includes the dropped list
    return list;
}

// Only the two arrows of a tiny scroll bar are used: two arrow buttons that repeat when held.
QWidget *MakeArrows(HWND control, QWidget *parent, QRect at) {
    auto *arrows = new QWidget(parent);
    SetAccessibleRole(arrows, QAccessible::ScrollBar);
    for (UINT code : {SB_LINEUP, SB_LINEDOWN}) {
        auto *arrow = new QToolButton(arrows);
        arrow->setArrowType(code == SB_LINEUP ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAccessibleName(code == SB_LINEUP ? "Arriba" : "Abajo");
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        int half = at.height() / 2;
        arrow->setGeometry(0, code == SB_LINEUP ? 0 : half, at.width(),
                           code == SB_LINEUP ? half : at.height() - half);
        QObject::connect(arrow, &QToolButton::clicked, [control, code] {
            DeferToCore([control, code] { Win16HostScrollArrow(control, code); });
        });
    }
    return arrows;
}

QWidget *MakeWidget(HWND control, const HostControlSpec &request, QWidget *parent, QRect &at) {
    switch (request.kind) {
    case HostControlKind::LeftText:
    case HostControlKind::CentredText:
    case HostControlKind::RightText:
        return MakeLabel(request, parent);
    case HostControlKind::Icon:
        return MakeIcon(request, parent, at);
    case HostControlKind::BlackRect:
        return MakeBlackRect(parent);
    case HostControlKind::Edit:
        return MakeEdit(control, parent);
    case HostControlKind::PushButton:
    case HostControlKind::DefaultPushButton:
    case HostControlKind::CheckBox:
        return MakeButton(control, request, parent);
    case HostControlKind::DropDownList:
        return MakeList(control, parent, at);
    case HostControlKind::VerticalScrollBar:
        return MakeArrows(control, parent, at);
    }
    return nullptr;
}

void ShowEdit(HWND control, QLineEdit *edit, const HostControlState &state) {
    if (control == Echoing) return;
    QString text = AnsiToQString(state.text);
    if (edit->text() != text) edit->setText(text);
    edit->setSelection(state.selectionStart, state.selectionEnd - state.selectionStart);
}

void ShowList(QComboBox *list, const HostControlState &state) {
    QSignalBlocker quiet(list);
    QStringList entries;
    for (const std::string &e : state.entries)
        entries << AnsiToQString(e);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    if (shown != entries) {
        list->clear();
        list->addItems(entries);
    }
    list->setCurrentIndex(state.selection);
}

bool TakesFocus(HostControlKind kind) {
    switch (kind) {
    case HostControlKind::Edit:
    case HostControlKind::PushButton:
    case HostControlKind::DefaultPushButton:
    case HostControlKind::CheckBox:
    case HostControlKind::DropDownList:
        return true;
    default:
        return false;
    }
}

bool TakesText(HostControlKind kind) {
    return kind == HostControlKind::Edit || kind == HostControlKind::DropDownList;
}

// The letter of a key as Windows ANSI, lower case; 0 for a key that is no letter or digit.
char LetterOf(const QKeyEvent *key) {
    int code = key->key();
    if (code > 0xFF || !QChar(code).isLetterOrNumber()) return 0;
    return QStringToAnsi(QString(QChar(code).toLower()))[0];
}

// The keys by which the core runs a dialog, as a call to make; none for the others.
std::function<void()> DialogKey(HWND dialog, const QKeyEvent *key, bool focusTakesText) {
    bool alt = key->modifiers() & Qt::AltModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return [dialog] { Win16HostDialogKey(dialog, VK_RETURN, false); };
    case Qt::Key_Escape:
        return [dialog] { Win16HostDialogKey(dialog, VK_ESCAPE, false); };
    case Qt::Key_Tab:
        return [dialog] { Win16HostDialogKey(dialog, VK_TAB, false); };
    case Qt::Key_Backtab:
        return [dialog] { Win16HostDialogKey(dialog, VK_TAB, true); };
    default:
        break;
    }
    char letter = LetterOf(key);
    if (!letter || (!alt && focusTakesText) || (key->modifiers() & Qt::ControlModifier)) return {};
    return [dialog, letter] { Win16HostDialogMnemonic(dialog, letter); };
}

// A key that waited goes to the control that has the focus once the keys before it are taken,
// through the host's filter as a key the person typed then would.
void KeyAfterTheOnesBefore(HWND dialog, const QKeyEvent &key) {
    const QtWindow *d = FindQtWindow(dialog);
    if (!d) return; // the keys before it ended the dialog
    QWidget *focus = d->frame->focusWidget();
    std::unique_ptr<QKeyEvent> copy(key.clone());
    QCoreApplication::sendEvent(focus ? focus : d->frame, copy.get());
}

// Qt would act on a button's own mnemonic or move the focus itself; the core does it instead.
bool KeyForDialog(HWND dialog, QEvent *event, bool focusTakesText) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (KeysForTheCore > 0 && event->type() == QEvent::KeyPress) {
        std::shared_ptr<QKeyEvent> waiting(key->clone());
        DeferToCore([dialog, waiting] { KeyAfterTheOnesBefore(dialog, *waiting); });
        event->accept();
        return true;
    }
    std::function<void()> call = DialogKey(dialog, key, focusTakesText);
    if (!call) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        ++KeysForTheCore;
        DeferToCore([call = std::move(call)] {
            --KeysForTheCore;
            call();
        });
    }
    return true;
}

bool IsKey(const QEvent *event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
}

// A static text names the controls that follow it, as a dialog's label does on Windows; a
// button or check box has its own text. Qt gives a screen reader both the name and, for a list
// whose name is its choice, the label it is the buddy of.
void NameForScreenReaders(QWidget *widget, const HostControlSpec &request, HWND dialog) {
    QtLabel &label = QtHost().lastLabel[dialog];
    switch (request.kind) {
    case HostControlKind::LeftText:
    case HostControlKind::CentredText:
    case HostControlKind::RightText:
        label = {AnsiToQString(request.text), request.style, static_cast<QLabel *>(widget)};
        break;
    case HostControlKind::Edit:
    case HostControlKind::DropDownList:
        if (!label.widget) break;
        widget->setAccessibleName(label.style & SS_NOPREFIX ? label.text
                                                            : WithoutMnemonic(label.text));
        label.widget->setBuddy(widget);
        label.widget->setText(LabelText(label.widget, label.text, label.style));
        break;
    default:
        break;
    }
}

} // namespace

bool CreateQtControl(HWND control, HWND dialog, const HostControlSpec &request) {
    QtWindow *d = FindQtWindow(dialog);
    if (!d) return false;
    QRect at = RectOf(request.rect);
    QWidget *widget = MakeWidget(control, request, d->client, at);
    if (!widget) return false;
    NameForScreenReaders(widget, request, dialog);
    if (IsText(request.kind))
        FitLabel(static_cast<QLabel *>(widget), at);
    else if (request.kind == HostControlKind::CheckBox)
        FitCheckBox(static_cast<QCheckBox *>(widget), at);
    else
        widget->setGeometry(at);
    widget->setFocusPolicy(TakesFocus(request.kind) ? Qt::StrongFocus : Qt::NoFocus);
    QtHost().controls[control] = {widget, dialog, request.kind, request.style, at};
    TagWidget(widget, control);
    widget->show();
    return true;
}

void UpdateQtControl(HWND control, const HostControlState &state) {
    auto it = QtHost().controls.find(control);
    if (it == QtHost().controls.end()) return;
    QtControl &c = it->second;
    switch (c.kind) {
    case HostControlKind::LeftText:
    case HostControlKind::CentredText:
    case HostControlKind::RightText: {
        auto *label = static_cast<QLabel *>(c.widget);
        label->setText(LabelText(label, AnsiToQString(state.text), c.style));
        FitLabel(label, c.rect);
        break;
    }
    case HostControlKind::Edit:
        ShowEdit(control, static_cast<QLineEdit *>(c.widget), state);
        break;
    case HostControlKind::PushButton:
    case HostControlKind::DefaultPushButton:
        static_cast<QPushButton *>(c.widget)->setText(AnsiToQString(state.text));
        break;
    case HostControlKind::CheckBox: {
        auto *box = static_cast<QCheckBox *>(c.widget);
        QSignalBlocker quiet(box);
        box->setText(AnsiToQString(state.text));
        box->setChecked(state.checked);
        FitCheckBox(box, c.rect);
        break;
    }
    case HostControlKind::DropDownList:
        ShowList(static_cast<QComboBox *>(c.widget), state);
        break;
    default:
        break;
    }
}

// The dialog manager moves the focus by the keyboard's rules. Qt shows a control's focus frame
// only in a window marked as moved through by the keyboard, which it marks itself only for a
// Tab it handled: the mark is set here, and a click clears it, as with Qt's own Tab.
void FocusQtControl(HWND control) {
    auto it = QtHost().controls.find(control);
    if (it == QtHost().controls.end()) return;
    QWidget *widget = it->second.widget;
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::TabFocusReason);
}

// A click in an edit or a list gives it the focus in the core too; buttons tell their click.
bool ControlEvent(HWND window, QObject *widget, QEvent *event) {
    auto it = QtHost().controls.find(window);
    if (it != QtHost().controls.end()) {
        const QtControl &c = it->second;
        if (IsKey(event)) return KeyForDialog(c.dialog, event, TakesText(c.kind));
        if (event->type() == QEvent::MouseButtonPress && TakesText(c.kind))
            DeferToCore([window] { Win16HostControlClicked(window); });
        return false;
    }
    const QtWindow *w = FindQtWindow(window);
    if (w && w->dialog && widget == w->frame && IsKey(event))
        return KeyForDialog(window, event, false);
    return false;
}
