/*
 * Answers Qt's accessibility queries about a picture box from the box itself. Role, toggle state
 * and action name are read anew at each query, so a change to the box shows at the next one, and
 * whatever the box does not define falls back to QAccessibleWidget.
 */
#include "ui/mainwindow/accessiblepicturebox.h"

#include "ui/accessibleviews.h"
#include "ui/mainwindow/picturebox.h"

#include <QAccessibleWidget>

namespace tintwell::ui {

namespace {

class AccessiblePictureBox final : public QAccessibleWidget
{
public:
    explicit AccessiblePictureBox(PictureBox *box) : QAccessibleWidget(box, box->accessibleRole())
    {
    }

    QAccessible::Role role() const override { return box()->accessibleRole(); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (box()->isCheckable()) {
            // A toggle button is checked, and pressed, while it is on.
            state.checkable = true;
            state.checked = box()->isChecked();
            state.pressed = box()->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Placed first, ahead of the actions Qt itself offers for the widget.
        if (!box()->activationAction().isEmpty())
            names.prepend(box()->activationAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        // A box without an action has an empty name, which an empty actionName would match, hence
        // the first test.
        if (!box()->activationAction().isEmpty() && actionName == box()->activationAction())
            box()->activate();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    // The cast holds because the constructor accepts nothing but a PictureBox.
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
};

} // namespace

void installAccessiblePictureBox()
{
    installAccessibleView<PictureBox, AccessiblePictureBox>();
}

} // namespace tintwell::ui
