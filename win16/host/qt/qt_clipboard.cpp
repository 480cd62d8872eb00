// The clipboard's text for the desktop's other programs: X11's CLIPBOARD selection, through
// Qt, which answers the programs that ask for it while the program waits for messages.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QClipboard>
#include <QGuiApplication>

#include <string>

// A Windows program ends its lines with CR LF; the programs here expect LF alone.
void SetQtClipboardText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (lines.empty())
        clipboard->clear(QClipboard::Clipboard);
    else
        clipboard->setText(AnsiToQString(lines), QClipboard::Clipboard);
}
