#pragma once

class QCoreApplication;

namespace tintwell::ui {

/// Loads Qt's own translation for the desktop's language (qtbase_<language>.qm from Qt's
/// translations folder), so the texts Qt's widgets bring themselves, such as the Cut, Copy and
/// Paste of a field's context menu, follow that language. The translator belongs to the
/// application and lives as long as it does. Call it right after the application is made, before
/// any window. Returns false when Qt has no translation for the language, which leaves Qt's
/// English texts.
bool installQtTranslations(QCoreApplication &application);

} // namespace tintwell::ui
