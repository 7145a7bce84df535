#include "ui/mainwindow/form7.h"

#include "ui/accessibleviews.h"
#include "ui/builtinpictures.h"
#include "ui/configuration/form5.h"
#include "ui/contrasttext.h"
#include "ui/mainwindow/clipmenu.h"
#include "ui/mainwindow/picturebox.h"
#include "ui/mainwindow/recentmenu.h"
#include "ui/mainwindow/savefailure.h"
#include "ui/mousecodes.h"
#include "ui/picker/form1.h"
#include "ui/programfont.h"
#include "ui/twips.h"

#include "clip/cliptext.h"
#include "core/channeltext.h"
#include "core/colornames.h"
#include "core/contrast.h"
#include "core/hextext.h"
#include "core/packedcolor.h"
#include "keeper/handoff.h"
#include "persist/clipformatfile.h"
#include "persist/programfiles.h"
#include "tintwell/version.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace tintwell::ui {

namespace {

QColor colorOf(std::uint32_t packed)
{
    return QColor(core::redOf(packed), core::greenOf(packed), core::blueOf(packed));
}

QString qtText(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

core::Rgb rgbOf(std::uint32_t packed)
{
    return { static_cast<std::int16_t>(core::redOf(packed)),
             static_cast<std::int16_t>(core::greenOf(packed)),
             static_cast<std::int16_t>(core::blueOf(packed)) };
}

/// A swatch's colour by name: `orange`, or `≈ darkorange` where that is only the nearest name;
/// for a screen reader "named orange" or "nearest name darkorange".
QString colourName(const QColor &colour, bool spoken)
{
    const core::NearestColorName nearest = core::nearestColorName(
            { static_cast<std::int16_t>(colour.red()), static_cast<std::int16_t>(colour.green()),
              static_cast<std::int16_t>(colour.blue()) });
    const QString name =
            QString::fromLatin1(nearest.name.data(), static_cast<qsizetype>(nearest.name.size()));
    if (spoken)
        return (nearest.exact ? Form7::tr("named %1") : Form7::tr("nearest name %1")).arg(name);
    return nearest.exact ? name : QStringLiteral("\u2248 ") + name;
}

// Each tooltip of the controls that show the contrast: the first line is what the control is.
const char *const kPicture1Tip = QT_TRANSLATE_NOOP("tintwell::ui::Form7", "Background colour");
const char *const kPicture4Tip = QT_TRANSLATE_NOOP("tintwell::ui::Form7", "Foreground colour");
const char *const kPicture6Tip = QT_TRANSLATE_NOOP("tintwell::ui::Form7", "SwapObject");
const char *const kPicture6Help = QT_TRANSLATE_NOOP(
        "tintwell::ui::Form7", "Space switches between the background and the foreground colour");

// The editor counts carets in characters, QLineEdit in UTF-16 units: they differ only past a
// character outside the Basic Multilingual Plane, which a paste can bring.
int utf16Position(const QString &text, int characters)
{
    int units = 0;
    for (int counted = 0; counted < characters && units < text.size(); ++counted)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

int characterPosition(const QString &text, int units)
{
    int characters = 0;
    for (int at = 0; at < units && at < text.size(); ++characters)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return characters;
}

// A focus change that only follows the window's activation (another program or one of our
// modal windows came to the front, or went away) is not a move of the focus within this
// window: the field keeps its caret and selection, and its focus handlers do not run.
bool movesFocusWithinWindow(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason
            && event->reason() != Qt::PopupFocusReason;
}

} // namespace

Form7::Form7(Form7Context context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_palettes(m_editor), m_onTop(*this)
{
    // Fixed single border: minimise and close, no maximise, not resizable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Tintwell " TINTWELL_VERSION));
    setWindowIcon(programIcon());
    setFont(programFont());
    setFixedSize(333, 193); // the design client area, until SetupWindow fits it

    createControls();
    connectControls();
    m_editor.addObserver(*this);
    m_palettes.setDrawListener([this](const palette::Surface &surface) {
        PictureBox *palette = &surface == &m_palettes.Picture2() ? Picture2 : Picture3;
        palette->update();
        showCellCursor(*palette);
    });
    Form_Load();
    m_picker = std::make_unique<ScreenPicker>(modalOwner(), m_context.clip, m_showLoupe);
    m_picker->setLoupeZoom(m_session.loaded.LoupeZoom);
    m_picker->prepareWhenIdle();
}

Form7::~Form7()
{
    m_editor.removeObserver(*this);
    m_palettes.setDrawListener({});
}

void Form7::createControls()
{
    // Created in the order of their tab index, so the focus chain and the stacking follow the
    // design: Picture4 comes after Picture1 and lies above it. Each is made a child of the window
    // as it is built, so it resolves the window's font and palette once, not again on a move.
    auto place = [](QWidget *control, const char *name, int left, int top, int width, int height) {
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(left, top, width, height);
    };

    Picture1 = new PictureBox(PictureBox::Border::Sunken3D, this);
    place(Picture1, "Picture1", 4, 4, 57, 57);
    Picture1->setAccessibleName(tr("Background colour"));
    Picture1->setBackColor(colorOf(m_editor.Picture1.BackColor()));

    const std::array<const char *, 3> labelNames { "Label1", "Label2", "Label3" };
    const std::array<QString, 3> letters { tr("R", "red"), tr("G", "green"), tr("B", "blue") };
    const std::array<const char *, 3> sliderNames { "HScroll1", "HScroll2", "HScroll3" };
    const std::array<const char *, 6> fieldNames { "Text1", "Text2", "Text3",
                                                   "Text4", "Text5", "Text6" };
    const std::array<QString, 3> channels { tr("Red"), tr("Green"), tr("Blue") };
    const std::array<QString, 3> sliders { tr("Red slider"), tr("Green slider"),
                                           tr("Blue slider") };
    const std::array<QString, 3> hexFields { tr("Red, hexadecimal"), tr("Green, hexadecimal"),
                                             tr("Blue, hexadecimal") };
    std::array<QLabel *, 3> labels {};
    for (int channel = 0; channel < 3; ++channel) {
        labels[channel] = new QLabel(letters[channel], this);
        place(labels[channel], labelNames[channel], 80, 7 + 20 * channel, 9, 17);
    }
    for (int channel = 0; channel < 3; ++channel) {
        auto *slider = new QScrollBar(Qt::Horizontal, this);
        place(slider, sliderNames[channel], 90, 4 + 20 * channel, 175, 18);
        slider->setAccessibleName(sliders[channel]);
        // Only released or stepped values count, never the positions passed during a drag.
        slider->setTracking(false);
        slider->setFocusPolicy(Qt::StrongFocus);
        // A scroll bar inverts its keys and wheel for scrolling content; as a channel slider the
        // right arrow and the wheel turned up must raise the value.
        slider->setInvertedControls(false);
        m_sliderViews[channel] = slider;
    }
    for (int field = 0; field < 6; ++field) {
        const int channel = field % 3;
        // Built with its text, which a line edit lays out once.
        const core::TextBox &text =
                field < 3 ? m_editor.decimalField(channel) : m_editor.hexField(channel);
        auto *edit = new QLineEdit(qtText(text.Text()), this);
        if (field < 3) {
            place(edit, fieldNames[field], 268, 4 + 20 * channel, 33, 18);
            edit->setAccessibleName(channels[channel]);
        } else {
            place(edit, fieldNames[field], 300, 4 + 20 * channel, 29, 18);
            edit->setAccessibleName(hexFields[channel]);
        }
        m_fieldViews[field] = edit;
    }
    std::tie(Label1, Label2, Label3) = std::tuple(labels[0], labels[1], labels[2]);
    std::tie(HScroll1, HScroll2, HScroll3) =
            std::tuple(m_sliderViews[0], m_sliderViews[1], m_sliderViews[2]);
    std::tie(Text1, Text2, Text3, Text4, Text5, Text6) =
            std::tuple(m_fieldViews[0], m_fieldViews[1], m_fieldViews[2], m_fieldViews[3],
                       m_fieldViews[4], m_fieldViews[5]);
    for (int channel = 0; channel < 3; ++channel)
        rangeChanged(m_editor.slider(channel));

    Check1 = new QCheckBox(tr("Always on Top"), this);
    place(Check1, "Check1", 4, 168, 97, 17);
    Check1->setAccessibleName(tr("Always on Top"));

    Command3 = new QPushButton(this);
    place(Command3, "Command3", 132, 164, 25, 25);
    Command3->setIcon(QIcon(QPixmap::fromImage(configurationPicture())));
    Command3->setIconSize(QSize(15, 15));
    Command3->setAccessibleName(tr("Configuration"));

    Command1 = new QPushButton(tr("&Clip"), this);
    place(Command1, "Command1", 164, 164, 81, 25);
    Command1->setAccessibleName(tr("Clip"));

    Command2 = new QPushButton(tr("Close"), this);
    place(Command2, "Command2", 248, 164, 81, 25);
    Command2->setAccessibleName(tr("Close"));
    for (QPushButton *button : { Command3, Command1, Command2 })
        button->setAutoDefault(false);

    Picture2 = new PictureBox(PictureBox::Border::None, this);
    place(Picture2, "Picture2", 4, 68, 325, 71);
    Picture2->setAccessibleName(tr("Web-safe colours"));
    Picture2->setImage(PictureBox::packedImage(m_palettes.Picture2().pixels().data(),
                                               m_palettes.Picture2().width(),
                                               m_palettes.Picture2().height()));

    Picture3 = new PictureBox(PictureBox::Border::None, this);
    place(Picture3, "Picture3", 4, 140, 325, 17);
    Picture3->setAccessibleName(tr("Your colours"));
    Picture3->setImage(PictureBox::packedImage(m_palettes.Picture3().pixels().data(),
                                               m_palettes.Picture3().width(),
                                               m_palettes.Picture3().height()));

    Picture4 = new PictureBox(PictureBox::Border::None, this);
    place(Picture4, "Picture4", 24, 24, 17, 17);
    Picture4->setAccessibleName(tr("Foreground colour"));
    Picture4->setBackColor(colorOf(m_editor.Picture4.BackColor()));

    Picture6 = new PictureBox(PictureBox::Border::None, this);
    place(Picture6, "Picture6", 64, 49, 11, 11);
    Picture6->setAccessibleName(tr("Current slot: background"));
    Picture6->setImage(PictureBox::packedImage(m_editor.Picture6.pixels().data(),
                                               core::Indicator::Size, core::Indicator::Size));

    Picture7 = new PictureBox(PictureBox::Border::FlatSingle, this);
    place(Picture7, "Picture7", 64, 36, 11, 11);
    Picture7->setAccessibleName(tr("Current colour"));
    Picture7->setBackColor(colorOf(m_editor.Picture7.BackColor()));

    Image1 = new PictureBox(PictureBox::Border::None, this);
    place(Image1, "Image1", 108, 168, 16, 16);
    Image1->setAccessibleName(tr("Pick a colour from the screen"));
    Image1->setBackColor(palette().color(QPalette::Window));
    Image1->setImage(pickerPicture());

    setUpKeyboardAccess();
}

void Form7::connectControls()
{
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    for (int field = 0; field < 6; ++field) {
        QLineEdit *edit = m_fieldViews[field];
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString &text) {
            fieldModel(edit).edit(text.toStdString(),
                                  characterPosition(text, edit->cursorPosition()));
        });
    }
    for (int channel = 0; channel < 3; ++channel) {
        connect(m_sliderViews[channel], &QScrollBar::valueChanged, this,
                [this, channel](int value) { m_editor.slider(channel).setValue(value); });
    }
    connect(Picture1, &PictureBox::clicked, this, [this] { m_editor.Picture1_Click(); });
    connect(Picture4, &PictureBox::clicked, this, [this] { m_editor.Picture4_Click(); });
    connect(Picture6, &PictureBox::clicked, this, [this] { m_editor.Picture6_Click(); });
    connect(Picture2, &PictureBox::mouseDown, this,
            [this](int Button, int Shift, float X, float Y) {
                m_palettes.Picture2_MouseDown(static_cast<std::int16_t>(Button),
                                              static_cast<std::int16_t>(Shift), X, Y);
            });
    connect(Picture3, &PictureBox::mouseDown, this,
            [this](int Button, int Shift, float X, float Y) {
                m_palettes.Picture3_MouseDown(static_cast<std::int16_t>(Button),
                                              static_cast<std::int16_t>(Shift), X, Y);
            });
    // A check box set from code clicks like a user's click: stateChanged comes for both.
    connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Image1, &PictureBox::clicked, this, [this] { Image1_Click(); });

    // Made after the key preview is installed on the controls: the menu's own keys (Escape
    // closes the menu) must not reach the window's.
    m_clipMenu = new ClipMenu(
            this, [this] { return fieldColor(); },
            [this](const std::string &text) { clip::copyText(m_clipboard, text); }, m_hexCase);
    m_recentMenu = new RecentMenu(
            this, [this] { return m_recentColors; },
            [this](const core::Rgb &colour) {
                return qtText(clip::shownClipText(m_context.clip, colour, m_hexCase));
            },
            [this](const core::Rgb &colour) { m_editor.pickColor(colour); },
            [this] {
                m_recentColors.clear();
                m_recentChanges = { {}, true };
            });
    // A colour dropped on a swatch sets that slot (form7input.cpp).
    Picture1->setAcceptDrops(true);
    Picture4->setAcceptDrops(true);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showRecentMenu(Image1->mapToGlobal(at)); });
    // A right click and the menu key on the focused button both ask for a context menu; the
    // left click and Alt+C stay the button's own.
    Command1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Command1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_clipMenu->popup(Command1->mapToGlobal(at)); });
}

void Form7::Form_Load()
{
    m_session = persist::loadProgramFiles({ m_context.IniPath, m_context.DatPath }, screenMetrics(),
                                          m_context.clip);
    const persist::LoadedSettings &loaded = m_session.loaded;
    m_palettes.setUserColors(loaded.UserColors);
    m_editor.loadCurrentSlot(loaded.CurrentSlot);
    m_showLoupe = loaded.Loupe != 0;
    m_hexCase = loaded.HexCase;
    m_recentColors = loaded.RecentColors;
    SetupWindow();
}

void Form7::SetupWindow()
{
    Picture2->setGeometry(4, 68, 325, 79);
    Picture2->setToolTip(tr("CommonPalette"));
    Picture3->setGeometry(4, Picture2->y() + Picture2->height(), 325, 14);
    Picture3->setToolTip(tr("UserPalette / Set : Shift+R-Button"));
    Picture6->setToolTip(tr(kPicture6Tip));
    Picture7->setToolTip(tr("CurrentColor"));
    Command1->move(164, Picture3->y() + Picture3->height() + 5);
    Command2->move(248, Command1->y());
    Command3->move(132, Command1->y());
    Command3->setText(QString());
    Command3->setToolTip(tr("Configuration"));
    Check1->move(4, Command1->y() + 4);
    Image1->move(108, Command1->y() + 4);
    Image1->setToolTip(tr("ColorPicker"));

    // The frame keeps its size; the client area becomes Command2's right and bottom edges plus
    // four pixels.
    setFixedSize(Command2->x() + Command2->width() + 4, Command2->y() + Command2->height() + 4);
    placeWindow(frameGeometry().size());

    m_editor.setUp(m_session.loaded.BackPalColor, m_session.loaded.ForePalColor);
    showContrast();

    m_palettes.LayoutCommonPalette();
    m_palettes.FillCommonPalette();
    m_palettes.LayoutUserPalette();
    m_palettes.DrawUserPalette();

    Check1->setCheckState(m_session.loaded.TopMostSetting != 0 ? Qt::Checked : Qt::Unchecked);
}

double Form7::placeAxis(double saved, double screenTwips, double windowTwips)
{
    // The stored edge and the room are pixels times a factor, each product rounded to a float:
    // at a factor no float holds exactly (110 dots per inch) a window at the screen's right edge
    // could come out a few thousandths of a twip beyond it and be centred. A sixteenth of a twip
    // covers that rounding and stays far below the twip by which a stored edge can lie beyond.
    constexpr double productRounding = 1.0 / 16.0;
    const double room = screenTwips - windowTwips;
    if (saved < 0 || room + productRounding < saved)
        return integerHalf(room);
    return saved;
}

void Form7::placeWindow(QSize frameSize)
{
    const persist::ScreenMetrics metrics = screenMetrics();
    const QSize screenSize = screen()->geometry().size();
    const double left =
            placeAxis(m_session.loaded.SavedLeft, screenSize.width() * metrics.TwipsPerPixelX,
                      frameSize.width() * metrics.TwipsPerPixelX);
    const double top =
            placeAxis(m_session.loaded.SavedTop, screenSize.height() * metrics.TwipsPerPixelY,
                      frameSize.height() * metrics.TwipsPerPixelY);
    // move() places the frame, not the client area, wherever the frame is already known.
    move(qRound(left / metrics.TwipsPerPixelX), qRound(top / metrics.TwipsPerPixelY));
    m_placedFrameSize = frameSize;
    m_awaitingFrame = !isVisible();
}

void Form7::placeAgainWithRealFrame()
{
    // The first geometry the window manager reports after mapping carries the frame; decide
    // once with it and then leave the window where it is, so a later move by the user is never
    // undone.
    m_awaitingFrame = false;
    const QSize frameSize = frameGeometry().size();
    if (frameSize != m_placedFrameSize)
        placeWindow(frameSize);
}

bool Form7::Form_Unload()
{
    if (m_saveQuestion)
        return false; // a close while the question is open: the close that asked decides
    if (m_unloaded)
        return true;
    m_unloaded = true;
    std::vector<persist::SaveError> errors = saveFiles();
    bool userLetThemGo = false;
    while (!errors.empty() && !m_unattended) {
        const SaveAnswer answer = askAboutFailedSave(*this, errors, m_saveQuestion);
        // Once the session ends, nobody can call the close off, whatever the question returned.
        if (answer == SaveAnswer::Cancel && !m_unattended) {
            m_unloaded = false; // everything stays as it is, and the next close saves again
            return false;
        }
        if (answer != SaveAnswer::Retry) {
            userLetThemGo = answer == SaveAnswer::CloseWithoutSaving;
            break;
        }
        errors = saveFiles();
    }
    if (!errors.empty()) {
        m_closedWithoutSaving = true;
        if (!userLetThemGo)
            reportFailedSave(errors);
    }
    // On X11 the copied text would leave with the program; hand it on while the event loop runs.
    keeper::keepClipboardAfterExit();
    return true;
}

std::vector<persist::SaveError> Form7::saveFiles()
{
    const QRectF frame = frameTwips();
    persist::SaveInput input;
    input.Left = static_cast<float>(frame.left());
    input.Top = static_cast<float>(frame.top());
    input.screen = screenMetrics();
    input.TopMost = check1Value();
    input.SlotColors = m_editor.SlotColors();
    input.CurrentSlot = m_editor.CurrentSlot();
    input.UserColors = m_palettes.UserColors();
    input.Loupe = m_showLoupe;
    input.LoupeZoom = static_cast<std::uint8_t>(m_picker->loupeZoom());
    input.HexCase = m_hexCase;
    input.Recent = m_recentChanges;
    std::vector<persist::SaveError> errors;
    if (auto error = persist::saveSettings(m_context.IniPath, input, m_context.clip, m_session))
        errors.push_back(std::move(*error));
    else
        m_recentChanges = {}; // the file holds them now
    if (auto error = persist::saveClipFormat(m_context.DatPath, m_context.clip, m_session))
        errors.push_back(std::move(*error));
    return errors;
}

bool Form7::commitData()
{
    if (m_unloaded)
        return true;
    const std::vector<persist::SaveError> errors = saveFiles();
    if (!errors.empty())
        reportFailedSave(errors);
    return errors.empty();
}

void Form7::closeUnattended()
{
    m_unattended = true;
    if (m_saveQuestion)
        m_saveQuestion->reject(); // the close that asked goes on and reports instead
    else if (!m_unloaded)
        close();
}

QRectF Form7::frameTwips() const
{
    const persist::ScreenMetrics metrics = screenMetrics();
    const QRect frame = frameGeometry();
    return QRectF(frame.x() * metrics.TwipsPerPixelX, frame.y() * metrics.TwipsPerPixelY,
                  frame.width() * metrics.TwipsPerPixelX, frame.height() * metrics.TwipsPerPixelY);
}

persist::ScreenMetrics Form7::screenMetrics() const
{
    const QPointF perPixel = twipsPerPixel(this);
    return { static_cast<float>(perPixel.x()), static_cast<float>(perPixel.y()) };
}

std::int16_t Form7::check1Value() const
{
    switch (Check1->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

void Form7::Check1_Click()
{
    switch (check1Value()) {
    case 0:
        setOnTop(core::kFlagFalse);
        break;
    case 1:
        setOnTop(core::kFlagTrue);
        break;
    default: // grayed: the choice is left as it is
        break;
    }
}

void Form7::Command1_Click()
{
    const clip::ChannelTexts decimal { m_editor.Text1.Text(), m_editor.Text2.Text(),
                                       m_editor.Text3.Text() };
    const clip::ChannelTexts hexadecimal { m_editor.Text4.Text(), m_editor.Text5.Text(),
                                           m_editor.Text6.Text() };
    clip::copyClipText(m_clipboard, m_context.clip, decimal, hexadecimal, m_hexCase);
}

core::Rgb Form7::fieldColor() const
{
    core::Rgb colour {};
    for (int channel = 0; channel < core::Editor::ChannelCount; ++channel) {
        colour[static_cast<std::size_t>(channel)] = std::clamp<std::int16_t>(
                core::channelValueOf(m_editor.decimalField(channel).Text()), 0, 255);
    }
    return colour;
}

core::Rgb Form7::otherSlotColor() const
{
    return rgbOf(m_editor.swatch(m_editor.CurrentSlot() == 0 ? 1 : 0).BackColor());
}

void Form7::showContrast()
{
    const QString contrast = ContrastText::description(core::contrastRatio(
            rgbOf(m_editor.Picture1.BackColor()), rgbOf(m_editor.Picture4.BackColor())));
    const std::array<std::pair<PictureBox *, const char *>, 3> shown { {
            { Picture1, kPicture1Tip },
            { Picture4, kPicture4Tip },
            { Picture6, kPicture6Tip },
    } };
    for (const auto &[box, tip] : shown) {
        const bool swatch = box != Picture6;
        // The first line stays what the control is; a swatch's name follows it.
        const QString named =
                swatch ? QLatin1Char('\n') + colourName(box->backColor(), false) : QString();
        box->setToolTip(tr(tip) + named + QLatin1Char('\n') + contrast);
        // What the control shows (a swatch its colour and name, the indicator its key), then
        // the contrast.
        const QString shows = swatch ? colourWords(box->backColor()) + QStringLiteral(", ")
                        + colourName(box->backColor(), true)
                                     : tr(kPicture6Help);
        const QString description = shows + QStringLiteral(". ") + contrast;
        if (box->accessibleDescription() != description)
            box->setAccessibleDescription(description);
    }
}

void Form7::Command2_Click()
{
    close();
}

ModalOwner Form7::modalOwner()
{
    return ModalOwner { this, [this] { return OnTop(); },
                        [this](std::int16_t settop) { setOnTop(settop); },
                        [this] { return frameTwips(); }, m_context.WasOnTop };
}

void Form7::Command3_Click()
{
    showConfiguration(modalOwner(), m_context.clip);
}

void Form7::Image1_Click()
{
    m_picker->setHexCase(m_hexCase);
    const PickerOutcome outcome = m_picker->open(otherSlotColor());
    if (outcome.kind != PickerOutcome::Picked)
        return;
    // The colour arrives as the three hexadecimal fields, red, green and blue, written like any
    // other assignment, so the editing cascade takes it from there.
    const core::Rgb &colour = outcome.colour;
    const std::array<std::string, 3> pairs =
            core::PickDigits(core::packedColor(colour[0], colour[1], colour[2]));
    for (int channel = 0; channel < 3; ++channel)
        m_editor.hexField(channel).setText(pairs[static_cast<std::size_t>(channel)]);
    addRecentColor(fieldColor());
}

void Form7::addRecentColor(const core::Rgb &colour)
{
    m_recentColors = persist::recentColorsMerged({ colour }, m_recentColors);
    m_recentChanges.added = persist::recentColorsMerged({ colour }, m_recentChanges.added);
}

void Form7::showRecentMenu(QPoint global)
{
    m_recentMenu->popup(global);
}

void Form7::closeEvent(QCloseEvent *event)
{
    event->setAccepted(Form_Unload());
}

bool Form7::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Keys of the controls were previewed by the event filter already and only reach the
        // window again when the control ignored them.
        if ((!focusWidget() || focusWidget() == this)
            && previewKey(static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::KeyPress && (!focusWidget() || focusWidget() == this)
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)
            && pasteIntoField(nullptr))
            return true;
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_awaitingFrame && isVisible() && frameGeometry().size() != size())
            placeAgainWithRealFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (colourInputEvent(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        return previewKey(static_cast<QKeyEvent *>(event));
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (previewKey(key) || accessKey(watched, *key))
            return true;
        if (key->matches(QKeySequence::Paste)) {
            auto *field = qobject_cast<QLineEdit *>(watched);
            const bool isField = std::find(m_fieldViews.begin(), m_fieldViews.end(), field)
                    != m_fieldViews.end();
            if (pasteIntoField(isField ? field : nullptr))
                return true;
        }
        auto *slider = qobject_cast<QScrollBar *>(watched);
        return slider && stepSlider(*slider, *key);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (watched == Picture6)
            update(indicatorFocusFrame());
        const bool isField =
                std::find(m_fieldViews.begin(), m_fieldViews.end(), watched) != m_fieldViews.end();
        if (isField && movesFocusWithinWindow(focus)) {
            core::TextBox &field = fieldModel(watched);
            if (event->type() == QEvent::FocusIn)
                field.focusIn();
            else
                field.focusOut();
            // A click gives the focus before the field handles the press, which then drops the
            // selection for a caret under the pointer; the model's select-all is shown again
            // once the button comes up.
            m_selectOnRelease =
                    event->type() == QEvent::FocusIn && focus->reason() == Qt::MouseFocusReason
                    ? watched
                    : nullptr;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == m_selectOnRelease) {
            m_selectOnRelease = nullptr;
            selectionChanged(fieldModel(watched));
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool Form7::previewKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool isCtrlX = event->key() == Qt::Key_X && modifiers == Qt::ControlModifier;
    const bool isAltC = event->key() == Qt::Key_C && modifiers == Qt::AltModifier;
    const bool isEscape = event->key() == Qt::Key_Escape;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claiming these keys here keeps them from the focused control's own shortcuts (a
        // field's Cut) and from the button's mnemonic, so each reaches the key press below
        // exactly once.
        if (isCtrlX || isAltC || isEscape) {
            event->accept();
            return true;
        }
        return false;
    }

    // Form_KeyDown sees every key first; its key codes agree with Qt's for letters and digits.
    const int key = event->key();
    const int KeyCode =
            (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ? key
                                                                                             : 0;
    const bool switched = m_editor.Form_KeyDown(KeyCode, shiftCode(modifiers));
    // The switch consumes Ctrl+X: a field that also cut its selection would empty a channel of
    // the slot just switched to.
    if (switched || isCtrlX)
        return true;
    if (isEscape) {
        Command2->click(); // "Close" is the window's cancel button
        return true;
    }
    if (isAltC) {
        Command1->click();
        return true;
    }
    return false;
}

bool Form7::stepSlider(QScrollBar &slider, const QKeyEvent &key)
{
    // The keys of a desktop scroll bar: left and up step down, right and down step up, Page Up
    // and Page Down by the large step, Home and End to the ends. Qt's own scroll bar turns the
    // arrows round.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        return false;
    }
    slider.triggerAction(action);
    return true;
}

QLineEdit *Form7::fieldView(const core::TextBox &field) const
{
    return m_fieldViews.at(static_cast<std::size_t>(field.id())
                           - static_cast<std::size_t>(core::ControlId::Text1));
}

core::TextBox &Form7::fieldModel(const QObject *view)
{
    const auto found = std::find(m_fieldViews.begin(), m_fieldViews.end(), view);
    const int field = static_cast<int>(found - m_fieldViews.begin());
    return field < 3 ? m_editor.decimalField(field) : m_editor.hexField(field - 3);
}

void Form7::textChanged(const core::TextBox &field)
{
    QLineEdit *edit = fieldView(field);
    const QSignalBlocker quiet(edit);
    const QString text = qtText(field.Text());
    if (edit->text() != text)
        edit->setText(text);
    selectionChanged(field);
}

void Form7::selectionChanged(const core::TextBox &field)
{
    QLineEdit *edit = fieldView(field);
    const QSignalBlocker quiet(edit);
    const QString text = edit->text();
    const int start = utf16Position(text, field.SelStart());
    if (field.SelLength() > 0)
        edit->setSelection(start,
                           utf16Position(text, field.SelStart() + field.SelLength()) - start);
    else
        edit->setCursorPosition(start);
}

void Form7::valueChanged(const core::ScrollBar &slider)
{
    QScrollBar *view = m_sliderViews.at(static_cast<std::size_t>(slider.id())
                                        - static_cast<std::size_t>(core::ControlId::HScroll1));
    const QSignalBlocker quiet(view);
    view->setValue(slider.Value());
}

void Form7::rangeChanged(const core::ScrollBar &slider)
{
    QScrollBar *view = m_sliderViews.at(static_cast<std::size_t>(slider.id())
                                        - static_cast<std::size_t>(core::ControlId::HScroll1));
    const QSignalBlocker quiet(view);
    view->setRange(slider.Min(), slider.Max());
    view->setSingleStep(slider.SmallChange());
    view->setPageStep(slider.LargeChange());
    view->setValue(slider.Value());
}

void Form7::painted(const core::Swatch &box)
{
    PictureBox *view = box.id() == core::ControlId::Picture1 ? Picture1
            : box.id() == core::ControlId::Picture4          ? Picture4
                                                             : Picture7;
    view->setBackColor(colorOf(box.BackColor()));
    if (view == Picture7)
        describeColour(*view);
    else
        showContrast();
}

void Form7::indicatorDrawn(const core::Indicator &)
{
    Picture6->update();
}

} // namespace tintwell::ui
