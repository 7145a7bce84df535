#include "ui/configuration/form5.h"

#include "clip/clipsettings.h"
#include "clip/cliptext.h"
#include "core/utf8text.h"
#include "ui/builtinpictures.h"
#include "ui/twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace tintwell::ui {

namespace {

/// A control's design place and size in twips, relative to its container.
struct DesignRect
{
    int left, top, width, height;
};

constexpr DesignRect Frame1Design { 60, -60, 4875, 1095 };
constexpr DesignRect Option1Design { 120, 180, 1515, 255 };
constexpr DesignRect Option2Design { 120, 420, 1515, 255 };
constexpr DesignRect Text1Design { 120, 720, 2055, 270 };
constexpr DesignRect Label2Design { 2160, 765, 255, 255 };
constexpr DesignRect Text2Design { 2400, 720, 375, 270 };
constexpr DesignRect Label3Design { 2760, 765, 255, 255 };
constexpr DesignRect Text3Design { 3000, 720, 375, 270 };
constexpr DesignRect Label4Design { 3360, 765, 255, 255 };
constexpr DesignRect Text4Design { 3600, 720, 1155, 270 };
constexpr DesignRect Label5Design { 1740, 210, 735, 255 };
constexpr DesignRect Text6Design { 2460, 210, 2295, 270 };
constexpr DesignRect Command1Design { 2460, 1140, 1215, 375 };
constexpr DesignRect Command2Design { 3720, 1140, 1215, 375 };

/// Captions keep their design widths; where the system font is wider than the design's, the
/// whole dialog steps down in size until every caption fits, rather than losing their ends.
void fitCaptions(QWidget &dialog, std::initializer_list<QWidget *> captioned)
{
    QFont font = dialog.font();
    const auto tooWide = [&captioned] {
        return std::any_of(captioned.begin(), captioned.end(), [](QWidget *control) {
            return control->sizeHint().width() > control->width();
        });
    };
    while (tooWide() && font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        dialog.setFont(font);
    }
}

/// Keeps line breaks out of a format field: each text is one line of the clip format file, so a
/// CR or LF (a pasted CR LF, a lone CR) would split it and shift every later text by a line. The
/// rest of a pasted text stays, and the caret keeps its place in it.
class SingleLineValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
        pos -= static_cast<int>(std::count_if(input.cbegin(), input.cbegin() + pos, isBreak));
        input.removeIf(isBreak);
        return Acceptable;
    }
};

template<typename Widget>
Widget *makeControl(QWidget *container, const char *name, const QString &accessibleName)
{
    auto *widget = new Widget(container);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

Form5::Form5(const ModalOwner &owner, clip::ClipSettings &clip)
    : QDialog(owner.window,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                      | Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner),
      m_clip(clip)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(tr("Configuration"));
    setAccessibleName(windowTitle());
    setWindowIcon(programIcon());

    Frame1 = makeControl<QGroupBox>(this, "Frame1", tr("Clip format"));
    Option1 = makeControl<QRadioButton>(Frame1, "Option1", tr("Decimal"));
    Option1->setText(tr("Decimal"));
    Option2 = makeControl<QRadioButton>(Frame1, "Option2", tr("Hexadecimal"));
    Option2->setText(tr("Hexadecimal"));
    Text1 = makeControl<QLineEdit>(Frame1, "Text1", tr("Prefix"));
    Label2 = makeControl<QLabel>(Frame1, "Label2", tr("R", "red"));
    Text2 = makeControl<QLineEdit>(Frame1, "Text2", tr("Separator 1"));
    Label3 = makeControl<QLabel>(Frame1, "Label3", tr("G", "green"));
    Text3 = makeControl<QLineEdit>(Frame1, "Text3", tr("Separator 2"));
    Label4 = makeControl<QLabel>(Frame1, "Label4", tr("B", "blue"));
    Text4 = makeControl<QLineEdit>(Frame1, "Text4", tr("Suffix"));
    Label5 = makeControl<QLabel>(Frame1, "Label5", tr("Sample :"));
    Text6 = makeControl<QLineEdit>(Frame1, "Text6", tr("Sample"));
    Command1 = makeControl<QPushButton>(this, "Command1", tr("OK"));
    Command1->setText(tr("OK"));
    Command2 = makeControl<QPushButton>(this, "Command2", tr("Cancel"));
    Command2->setText(tr("Cancel"));

    for (QLabel *label : { Label2, Label3, Label4 }) {
        label->setText(label->accessibleName());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    Label5->setText(tr("Sample :"));
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The sample is a read-only line on the dialog's face, skipped by Tab.
    Text6->setReadOnly(true);
    Text6->setFrame(false);
    Text6->setFocusPolicy(Qt::ClickFocus);
    QPalette face = Text6->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    Text6->setPalette(face);

    Command1->setDefault(true);

    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Command1);
    setTabOrder(Command1, Command2);

    auto *singleLine = new SingleLineValidator(this);
    for (QLineEdit *field : { Text1, Text2, Text3, Text4, Text6 }) {
        // A clip format text has no length limit; QLineEdit would cut it at 32767 characters.
        field->setMaxLength(std::numeric_limits<int>::max());
    }
    for (QLineEdit *field : { Text1, Text2, Text3, Text4 }) {
        field->setValidator(singleLine);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &Form5::UpdateSample);
    }
    connect(Option1, &QRadioButton::toggled, this, &Form5::UpdateSample);
    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::reject);

    SetupDialog();
    Text1->setFocus(Qt::OtherFocusReason);
}

QPointF Form5::centredOver(const QRectF &ownerTwips, double widthTwips, double heightTwips)
{
    return { ownerTwips.left() + integerHalf(ownerTwips.width()) - integerHalf(widthTwips),
             ownerTwips.top() + integerHalf(ownerTwips.height()) - integerHalf(heightTwips) };
}

void Form5::SetupDialog()
{
    const QPointF tpp = twipsPerPixel(m_owner.window ? m_owner.window : this);
    // Frames and fields keep their design size in twips; the buttons are placed in pixels.
    const auto place = [tpp](QWidget *control, const DesignRect &design) {
        control->setGeometry(qRound(design.left / tpp.x()), qRound(design.top / tpp.y()),
                             qRound(design.width / tpp.x()), qRound(design.height / tpp.y()));
    };
    place(Frame1, Frame1Design);
    place(Option1, Option1Design);
    place(Option2, Option2Design);
    place(Text1, Text1Design);
    place(Label2, Label2Design);
    place(Text2, Text2Design);
    place(Label3, Label3Design);
    place(Text3, Text3Design);
    place(Label4, Label4Design);
    place(Text4, Text4Design);
    place(Label5, Label5Design);
    place(Text6, Text6Design);
    place(Command1, Command1Design);
    place(Command2, Command2Design);

    fitCaptions(*this, { Option1, Option2, Label5 });

    Command1->move(164, Frame1->y() + Frame1->height() + 5);
    Command2->move(248, Command1->y());

    // The client area ends 4 pixels right of and below Cancel; the border stays as it is.
    const QSize client(Command2->x() + Command2->width() + 4,
                       Command2->y() + Command2->height() + 4);
    setFixedSize(client);

    // Before the first show the window manager has not told us our frame, so the dialog is
    // assumed to wear the same decoration as its owner.
    QSize decoration(0, 0);
    if (m_owner.window)
        decoration = m_owner.window->frameGeometry().size() - m_owner.window->size();
    const QSize frame = client + decoration;
    if (m_owner.frameTwips) {
        const QPointF leftTop = centredOver(m_owner.frameTwips(), frame.width() * tpp.x(),
                                            frame.height() * tpp.y());
        move(qRound(leftTop.x() / tpp.x()), qRound(leftTop.y() / tpp.y()));
    }

    if (clip::clipBase(m_clip.ClipScale) == clip::ClipBase::Decimal)
        Option1->setChecked(true);
    else
        Option2->setChecked(true);

    QLineEdit *const fields[] = { Text1, Text2, Text3, Text4 };
    for (std::size_t i = 0; i < 4; ++i) {
        fields[i]->setText(QString::fromStdString(core::shownText(m_clip.ClipFormat[i])));
        m_filledWith[i] = fields[i]->text();
    }

    UpdateSample();
}

clip::ClipSettings Form5::editedClipSettings() const
{
    // A field left as it was filled keeps the bytes it was filled from, which need not be UTF-8.
    clip::ClipSettings edited = m_clip;
    edited.ClipScale = Option1->isChecked() ? "dec" : "hex";
    const QLineEdit *const fields[] = { Text1, Text2, Text3, Text4 };
    for (std::size_t i = 0; i < 4; ++i) {
        if (fields[i]->text() != m_filledWith[i])
            edited.ClipFormat[i] = fields[i]->text().toStdString();
    }
    return edited;
}

void Form5::UpdateSample()
{
    // The sample is what "&Clip" would copy for white with the format as it stands here.
    const clip::ChannelTexts decimal { "255", "255", "255" };
    const clip::ChannelTexts hexadecimal { "FF", "FF", "FF" };
    Text6->setText(QString::fromStdString(
            core::shownText(clip::composeClipText(editedClipSettings(), decimal, hexadecimal))));
}

void Form5::Command1_Click()
{
    m_clip = editedClipSettings();
    accept();
}

void Form5::done(int result)
{
    QDialog::done(result);
    Form_Unload();
}

void Form5::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_owner.restoreTopmostBand();
}

bool Form5::eventFilter(QObject *watched, QEvent *event)
{
    // A field selects its whole text whenever it gains the focus, so typing replaces it. A
    // mouse press places the caret after the focus arrives, hence the deferred selection.
    if (event->type() == QEvent::FocusIn) {
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, field, [field] { field->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void showConfiguration(const ModalOwner &owner, clip::ClipSettings &clip)
{
    owner.leaveTopmostBand();
    Form5 dialog(owner, clip);
    dialog.exec();
}

} // namespace tintwell::ui
