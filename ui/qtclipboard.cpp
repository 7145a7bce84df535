#include "ui/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace tintwell::ui {

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtClipboard::putText(std::string_view text)
{
    // setText offers text/plain (and its UTF-8 variants) only: no rich text, no colour object.
    QGuiApplication::clipboard()->setText(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
            QClipboard::Clipboard);
}

} // namespace tintwell::ui
