#include "ui/mainwindow/savefailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <utility>

namespace tintwell::ui {

namespace {

/// The texts of the question and of the lines on standard error.
struct SaveFailure
{
    Q_DECLARE_TR_FUNCTIONS(SaveFailure)
};

/// For each file: "twl.ini in /home/me/tw" and the reason.
QList<std::pair<QString, QString>> placesAndReasons(const std::vector<persist::SaveError> &errors)
{
    QList<std::pair<QString, QString>> found;
    for (const persist::SaveError &error : errors) {
        const QFileInfo file(QString::fromStdString(error.path));
        found.append({ SaveFailure::tr("%1 in %2", "a file name in its folder")
                               .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
                       QString::fromStdString(error.reason) });
    }
    return found;
}

} // namespace

QStringList saveFailureLines(const std::vector<persist::SaveError> &errors)
{
    QStringList lines;
    for (const auto &[place, reason] : placesAndReasons(errors))
        lines << place + QStringLiteral(": ") + reason;
    return lines;
}

SaveAnswer askAboutFailedSave(QWidget &parent, const std::vector<persist::SaveError> &errors,
                              QPointer<QMessageBox> &open)
{
    // Each file on a line of its own, the reason under it: a folder can be long.
    QString text = SaveFailure::tr("Your changes could not be saved.");
    for (const auto &[place, reason] : placesAndReasons(errors))
        text += QStringLiteral("\n\n%1:\n%2").arg(place, reason);
    QMessageBox box(QMessageBox::Warning, SaveFailure::tr("Tintwell: not saved"), text,
                    QMessageBox::NoButton, &parent);
    box.setObjectName(QStringLiteral("SaveFailure"));
    // A question of a fixed size: its flags are set out in full, so that no platform's defaults
    // add a maximise button.
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                       | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
    QPushButton *retry = box.addButton(SaveFailure::tr("Retry"), QMessageBox::AcceptRole);
    QPushButton *discard =
            box.addButton(SaveFailure::tr("Close without saving"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(SaveFailure::tr("Cancel"), QMessageBox::RejectRole);
    retry->setObjectName(QStringLiteral("Retry"));
    discard->setObjectName(QStringLiteral("CloseWithoutSaving"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Escape and the close box keep everything: the changes go only when the user says so.
    box.setDefaultButton(retry);
    box.setEscapeButton(cancel);
    open = &box;
    box.exec();
    open = nullptr;
    if (box.clickedButton() == retry)
        return SaveAnswer::Retry;
    if (box.clickedButton() == discard)
        return SaveAnswer::CloseWithoutSaving;
    if (box.clickedButton() == cancel)
        return SaveAnswer::Cancel;
    return SaveAnswer::NoAnswer;
}

void reportFailedSave(const std::vector<persist::SaveError> &errors)
{
    for (const QString &line : saveFailureLines(errors))
        std::fprintf(stderr, "tintwell: %s\n",
                     SaveFailure::tr("not saved: %1").arg(line).toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace tintwell::ui
