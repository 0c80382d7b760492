/*
 * Each read or write converts the text and goes straight to Qt's clipboard; no copy is kept.
 */
#include "app/documents/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/shell/qt_seams.h"

namespace tessary::app {

std::string QtClipboard::Text() const {
    return S(QGuiApplication::clipboard()->text());
}

void QtClipboard::SetText(std::string_view text) {
    QGuiApplication::clipboard()->setText(Q(text));
}

Clipboard& AppClipboard() {
    // Built on the first call, then shared by later ones.
    static QtClipboard clipboard;
    return clipboard;
}

}  // namespace tessary::app
