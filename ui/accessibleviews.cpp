#include "ui/accessibleviews.h"

#include "ui/form1.h"
#include "ui/picturebox.h"

#include <QAccessibleWidget>
#include <QCoreApplication>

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
        if (!box()->activationAction().isEmpty())
            names.prepend(box()->activationAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (!box()->activationAction().isEmpty() && actionName == box()->activationAction())
            box()->activate();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
};

/// The picker's window: its value is the colour under the hot spot, as a number for the value
/// interface and in words as its text.
class AccessiblePicker final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessiblePicker(Form1 *picker) : QAccessibleWidget(picker, QAccessible::Window) { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const std::optional<QColor> color = picker()->aimColor();
            return color ? colourWords(*color) : QString();
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override
    {
        const std::optional<QColor> color = picker()->aimColor();
        return color ? QVariant(static_cast<int>(color->rgb() & 0xFFFFFFu)) : QVariant();
    }
    void setCurrentValue(const QVariant &) override { } // the aim follows the pointer alone
    QVariant maximumValue() const override { return 0xFFFFFF; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    Form1 *picker() const { return static_cast<Form1 *>(widget()); }
};

QAccessibleInterface *accessibleView(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(PictureBox::staticMetaObject.className()))
        return new AccessiblePictureBox(static_cast<PictureBox *>(object));
    if (className == QLatin1String(Form1::staticMetaObject.className()))
        return new AccessiblePicker(static_cast<Form1 *>(object));
    return nullptr;
}

} // namespace

void installAccessibleViews()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleView);
        return true;
    }();
    (void)installed;
}

QString colourWords(const QColor &color)
{
    return QCoreApplication::translate("AccessibleViews", "%1, red %2, green %3, blue %4")
            .arg(color.name(QColor::HexRgb).toUpper())
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue());
}

} // namespace tintwell::ui
