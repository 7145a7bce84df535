#pragma once

// The command line's texts are written here in English and shown in the desktop's language by
// the executable, which looks each one up in Qt's translations under its context. Qt's
// translation tools find a text by reading the source for this mark; the mark is the text
// itself, so this layer stays free of Qt.
#ifndef QT_TRANSLATE_NOOP
#    define QT_TRANSLATE_NOOP(context, text) text
#endif
