#pragma once

#include "ui/modalowner.h"

#include <QDialog>

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tintwell::clip {
struct ClipSettings;
}

namespace tintwell::ui {

/// The "Configuration" dialog: edits the clip number base and the four texts around the
/// channels, with a sample of a copy at full white. OK stores into the shared ClipSettings;
/// Cancel, Escape and the close box store nothing. The dialog writes no file.
class Form5 : public QDialog
{
    Q_OBJECT

public:
    /// Loads the dialog (SetupDialog): laid out, centred over the owner's frame and filled from
    /// `clip`. Show it with exec().
    Form5(const ModalOwner &owner, clip::ClipSettings &clip);

    /// Where the dialog's frame goes, in twips: centred over the owner's frame by integer
    /// halves of both widths and heights, with no correction towards the screen.
    static QPointF centredOver(const QRectF &ownerTwips, double widthTwips, double heightTwips);

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupDialog();
    /// The clip format as the dialog's controls show it.
    clip::ClipSettings editedClipSettings() const;
    void UpdateSample();
    void Command1_Click();
    void Form_Unload();

    ModalOwner m_owner;
    clip::ClipSettings &m_clip;
    /// What each field showed when it was filled: a field that still shows it gives back the
    /// bytes it was filled from, whatever code page they were in.
    std::array<QString, 4> m_filledWith;
    bool m_unloaded = false;

    QGroupBox *Frame1;
    QRadioButton *Option1;
    QRadioButton *Option2;
    QLineEdit *Text1;
    QLabel *Label2;
    QLineEdit *Text2;
    QLabel *Label3;
    QLineEdit *Text3;
    QLabel *Label4;
    QLineEdit *Text4;
    QLabel *Label5;
    QLineEdit *Text6;
    QPushButton *Command1;
    QPushButton *Command2;
};

/// What the Configuration button does: the main window leaves the topmost band if it is in it,
/// then the dialog is shown modally; its unload puts the main window back. Returns when the
/// dialog has closed.
void showConfiguration(const ModalOwner &owner, clip::ClipSettings &clip);

} // namespace tintwell::ui
