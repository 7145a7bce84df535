#pragma once

#include "ui/mainwindow/form7.h"

#include "clip/clipsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <memory>

namespace tintwell::ui::test {

/// Settings of two slots the tests read back: background 16, 32, 48 in slot 0 (current),
/// foreground 192, 176, 160 in slot 1 (7.83:1 apart), user cell 3 holding 18, 171, 52, and a
/// window that is not topmost unless a test says so.
inline const QStringList kTwoSlots {
    QStringLiteral("[Properties]"),   QStringLiteral("TopMost=0"),
    QStringLiteral("BackPal=102030"), QStringLiteral("ForePal=C0B0A0"),
    QStringLiteral("StartPal=0"),     QStringLiteral("[UserPalette]"),
    QStringLiteral("003=12AB34")
};

/// A main window over its own program folder in a temporary directory: write the files it
/// should find, open it, drive it, close it, read what it saved.
struct Form7Fixture
{
    QTemporaryDir folder;
    clip::ClipSettings clip;
    std::int16_t WasOnTop = 0;
    std::unique_ptr<Form7> form;

    QString iniPath() const { return folder.filePath(QStringLiteral("twl.ini")); }
    QString datPath() const { return folder.filePath(QStringLiteral("twl.dat")); }

    /// Writes the settings file; lines are joined with CR LF as the program writes them.
    void writeIni(const QStringList &lines) const
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    /// Writes the clip format file as it stands: four lines, or any bytes a test needs.
    void writeDat(const QByteArray &bytes) const
    {
        QFile file(datPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString readIni() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    /// The value of a key as the program wrote it, or a null text when it is missing.
    QString iniValue(const QString &key) const
    {
        for (const QString &line : readIni().split(QStringLiteral("\r\n"))) {
            if (line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1);
        }
        return {};
    }

    Form7 &open()
    {
        form = std::make_unique<Form7>(
                Form7Context { iniPath().toStdString(), datPath().toStdString(), clip, WasOnTop });
        return *form;
    }

    /// Why a test that needs an active window skips where the platform cannot activate one.
    static constexpr const char *cannotActivate =
            "the platform did not make the main window active; keys and focus need it";

    /// Opens, shows and activates the window, so keys and focus behave as for a user. Returns
    /// whether it became active: a test skips with cannotActivate when it did not.
    [[nodiscard]] bool openActive()
    {
        open();
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    template<typename T = QWidget>
    T *control(const char *name) const
    {
        auto *found = form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
};

} // namespace tintwell::ui::test
