#include "ui/picker/accessiblepicker.h"

#include "ui/accessibleviews.h"
#include "ui/picker/form1.h"

#include <QAccessibleWidget>

namespace tintwell::ui {

namespace {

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

} // namespace

void installAccessiblePicker()
{
    installAccessibleView<Form1, AccessiblePicker>();
}

} // namespace tintwell::ui
