/*
 * Builds a menu with one copy item per colour format and a check item for the case of hexadecimal
 * digits. The item texts are worked out from the colour source at construction, at each opening
 * and when the case is switched. A chosen item asks for the colour again and hands the resulting
 * text to the copier.
 */
#include "ui/clipmenu.h"

#include "ui/hexcase.h"

#include <QAction>

namespace tintwell::ui {

namespace {

QString itemText(const std::string &copied)
{
    // An & in a menu's text marks its key; the colour's text is shown as it is copied.
    return QStringLiteral("Copy as ")
            + QString::fromStdString(copied).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ClipMenu::ClipMenu(QWidget *parent, ColourSource colour, Copier copy, bool &lowerCaseHex)
    : QMenu(parent),
      m_colour(std::move(colour)),
      m_copy(std::move(copy)),
      m_lowerCaseHex(lowerCaseHex)
{
    setObjectName(QStringLiteral("ClipMenu"));
    for (core::ColorFormat format : core::kColorFormats) {
        QAction *item = addAction(QString());
        item->setObjectName(QStringLiteral("CopyAs_")
                            + QString::fromLatin1(core::colorFormatName(format)));
        m_forms.emplace_back(item, format);
        connect(item, &QAction::triggered, this,
                [this, format] { m_copy(colorTextInCase(format, m_colour(), m_lowerCaseHex)); });
    }
    addSeparator();
    m_lowerCase = addAction(QStringLiteral("Lower-case hexadecimal"));
    m_lowerCase->setObjectName(QStringLiteral("LowerCaseHex"));
    m_lowerCase->setCheckable(true);
    connect(m_lowerCase, &QAction::toggled, this, [this](bool lower) {
        // Stored before relabel runs, because relabel reads it to choose the case of the digits.
        m_lowerCaseHex = lower;
        relabel();
    });
    // The colour may have changed since the menu was last open.
    connect(this, &QMenu::aboutToShow, this, &ClipMenu::relabel);
    relabel();
}

void ClipMenu::relabel()
{
    const core::Rgb colour = m_colour();
    for (const auto &[item, format] : m_forms)
        item->setText(itemText(colorTextInCase(format, colour, m_lowerCaseHex)));
    // Bringing the check mark in line with the setting must not emit toggled, whose handler would
    // call relabel again from inside itself.
    const QSignalBlocker quiet(m_lowerCase);
    m_lowerCase->setChecked(m_lowerCaseHex);
}

} // namespace tintwell::ui
