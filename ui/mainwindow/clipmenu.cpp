/*
 * Builds the menu with one copy item per colour format and a checkable item for the digits' case.
 * Labels are previews that relabel() rewrites at construction, before each opening and when the
 * case is toggled, while the copied text is worked out separately at the click.
 */
#include "ui/mainwindow/clipmenu.h"

#include "core/colornames.h"

#include <QAction>

namespace tintwell::ui {

namespace {

QString itemText(core::ColorFormat format, const core::Rgb &colour, core::HexCase hexCase)
{
    // An & in a menu's text marks its key; the colour's text is shown as it is copied.
    QString shown = QString::fromStdString(core::colorText(format, colour, hexCase))
                            .replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The sign and the doubled & belong to the label alone; the text copied has neither.
    if (format == core::ColorFormat::Name && !core::nearestColorName(colour).exact)
        shown = QStringLiteral("\u2248 ") + shown; // ≈: the nearest name, not the colour's own
    return ClipMenu::tr("Copy as %1").arg(shown);
}

} // namespace

ClipMenu::ClipMenu(QWidget *parent, ColourSource colour, Copier copy, core::HexCase &hexCase)
    : QMenu(parent), m_colour(std::move(colour)), m_copy(std::move(copy)), m_hexCase(hexCase)
{
    setObjectName(QStringLiteral("ClipMenu"));
    for (core::ColorFormat format : core::kColorFormats) {
        QAction *item = addAction(QString());
        item->setObjectName(QStringLiteral("CopyAs_")
                            + QString::fromLatin1(core::colorFormatName(format)));
        m_forms.emplace_back(item, format);
        // Colour and case are read when the item is triggered, not when the menu is built; the
        // format is captured by value, as the loop variable is gone by then.
        connect(item, &QAction::triggered, this,
                [this, format] { m_copy(core::colorText(format, m_colour(), m_hexCase)); });
    }
    addSeparator();
    m_lowerCase = addAction(tr("Lower-case hexadecimal"));
    m_lowerCase->setObjectName(QStringLiteral("LowerCaseHex"));
    m_lowerCase->setCheckable(true);
    connect(m_lowerCase, &QAction::toggled, this, [this](bool lower) {
        m_hexCase = lower ? core::HexCase::Lower : core::HexCase::Upper;
        relabel();
    });
    // The colour may have changed since the menu was last open.
    connect(this, &QMenu::aboutToShow, this, &ClipMenu::relabel);
    // Calls the colour source straight away, so it must already be able to answer while the menu
    // is being constructed.
    relabel();
}

void ClipMenu::relabel()
{
    const core::Rgb colour = m_colour();
    for (const auto &[item, format] : m_forms)
        item->setText(itemText(format, colour, m_hexCase));
    // Setting the check mark would otherwise emit toggled, whose handler writes the case and calls
    // relabel() again from within itself.
    const QSignalBlocker quiet(m_lowerCase);
    m_lowerCase->setChecked(m_hexCase == core::HexCase::Lower);
}

} // namespace tintwell::ui
