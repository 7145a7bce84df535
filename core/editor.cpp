#include "core/editor.h"

#include "core/channeltext.h"
#include "core/hextext.h"
#include "core/packedcolor.h"
#include "core/utf8text.h"

namespace tintwell::core {

/// Tells the observers that a change handler starts and, at the end of its scope, that it ends.
class Editor::HandlerRun
{
public:
    explicit HandlerRun(Editor &editor) : m_editor(editor)
    {
        m_editor.m_observers.handlerStarted();
    }
    ~HandlerRun() { m_editor.m_observers.handlerEnded(); }
    HandlerRun(const HandlerRun &) = delete;
    HandlerRun &operator=(const HandlerRun &) = delete;

private:
    Editor &m_editor;
};

Editor::Editor()
    : Text1(ControlId::Text1, "Text1",
            { [this] { decimalChange(0); }, [this] { selectAll(Text1); }, {} }, &m_observers),
      Text2(ControlId::Text2, "Text2",
            { [this] { decimalChange(1); }, [this] { selectAll(Text2); }, {} }, &m_observers),
      Text3(ControlId::Text3, "Text3",
            { [this] { decimalChange(2); }, [this] { selectAll(Text3); }, {} }, &m_observers),
      Text4(ControlId::Text4, "Text4",
            { [this] { hexChange(0); }, [this] { selectAll(Text4); },
              [this] { padHexField(Text4); } },
            &m_observers),
      Text5(ControlId::Text5, "Text5",
            { [this] { hexChange(1); }, [this] { selectAll(Text5); },
              [this] { padHexField(Text5); } },
            &m_observers),
      Text6(ControlId::Text6, "Text6",
            { [this] { hexChange(2); }, [this] { selectAll(Text6); },
              [this] { padHexField(Text6); } },
            &m_observers),
      HScroll1(
              ControlId::HScroll1, [this] { sliderChange(0); }, &m_observers),
      HScroll2(
              ControlId::HScroll2, [this] { sliderChange(1); }, &m_observers),
      HScroll3(
              ControlId::HScroll3, [this] { sliderChange(2); }, &m_observers),
      Picture1(ControlId::Picture1, &m_observers),
      Picture4(ControlId::Picture4, &m_observers),
      Picture7(ControlId::Picture7, &m_observers),
      Picture6(ControlId::Picture6, &m_observers),
      m_decimalFields { &Text1, &Text2, &Text3 },
      m_hexFields { &Text4, &Text5, &Text6 },
      m_sliders { &HScroll1, &HScroll2, &HScroll3 }
{
}

void Editor::sliderChange(int channel)
{
    const HandlerRun run(*this);
    decimalField(channel).setText(integerText(slider(channel).Value()));
}

void Editor::decimalChange(int channel)
{
    const HandlerRun run(*this);
    // Each step reads the field afresh: the assignments before it may have run nested handlers.
    TextBox &field = decimalField(channel);
    ScrollBar &bar = slider(channel);
    ClampText(field, bar.Min(), bar.Max());
    // Typing always continues at the end, whatever the normalising did to the text.
    field.setSelStart(field.length());
    bar.setValue(integerOf(field.Text()));
    hexField(channel).setText(HexPairText(field.Text()));
    ApplyColor();
}

void Editor::hexChange(int channel)
{
    const HandlerRun run(*this);
    TextBox &field = hexField(channel);
    // Writing the field's own text back would be an equal assignment, and so a harmless one;
    // the nested run that a real case change raises does the remaining steps itself.
    field.setText(asciiUpper(field.Text()));
    field.setSelStart(field.length());
    const int length = field.length();
    if (length == 2) {
        const std::optional<int> value = HexPairValue(field.Text());
        if (!value) {
            // Not two hexadecimal digits: the field shows "00", and its change makes the
            // channel 0.
            field.setText("00");
            return;
        }
        decimalField(channel).setText(integerText(*value));
    } else if (length > 2) {
        // The nested change raised by the cut converts the first two characters.
        const std::string_view text = field.Text();
        field.setText(std::string(text.substr(0, byteOffsetOfChar(text, 2))));
    }
    // Empty or a single character: the user is still typing; the channel keeps its value.
}

void Editor::selectAll(TextBox &field)
{
    field.setSelStart(0);
    field.setSelLength(field.length());
}

void Editor::padHexField(TextBox &field)
{
    if (field.length() == 1)
        field.setText("0" + field.Text());
}

void Editor::setUp(const Rgb &background, const Rgb &foreground)
{
    for (ScrollBar *bar : m_sliders) {
        bar->setMin(0);
        bar->setMax(255);
        bar->setSmallChange(1);
        bar->setLargeChange(10);
    }
    m_SuppressStore = kFlagFalse;
    // A hand-edited settings file may hold any slot number. Slot 1 ends current for any number
    // but 0; it is made current before the fill, so the foreground is stored into it like the
    // background into slot 0, rather than lost to a fill that stores nowhere.
    if (m_CurrentSlot > 1)
        m_CurrentSlot = 1;
    const Rgb &current = m_CurrentSlot == 0 ? background : foreground;
    const Rgb &other = m_CurrentSlot == 0 ? foreground : background;
    for (const Rgb *colour : { &current, &other }) {
        pickColor(*colour);
        SwapObject();
    }
}

void Editor::pickColor(const Rgb &color)
{
    for (int channel = 0; channel < ChannelCount; ++channel)
        decimalField(channel).setText(integerText(color.at(channel)));
}

void Editor::ApplyColor()
{
    if (m_CurrentSlot > 1)
        return;
    const int slot = m_CurrentSlot;
    Swatch &target = swatch(slot);
    target.setBackColor(packedColor(channelValueOf(Text1.Text()), channelValueOf(Text2.Text()),
                                    channelValueOf(Text3.Text())));
    Picture7.setBackColor(target.BackColor());
    if (m_SuppressStore != kFlagFalse)
        return;
    for (int channel = 0; channel < ChannelCount; ++channel)
        m_SlotColors.at(slot).at(channel) = channelValueOf(decimalField(channel).Text());
    m_observers.slotStored(slot);
}

void Editor::SwapObject()
{
    int slot = 0;
    if (m_CurrentSlot == 0) {
        // Slot 1: a black centre in a white ring with a black border.
        Picture6.fillBox(0, 0, 10, 10, kPackedWhite);
        Picture6.fillBox(3, 3, 7, 7, kPackedBlack);
        Picture6.boxOutline(0, 0, 10, 10, kPackedBlack);
        slot = 1;
    } else {
        // Slot 0: a black ring round a white centre.
        Picture6.fillBox(0, 0, 10, 10, kPackedBlack);
        Picture6.fillBox(3, 3, 7, 7, kPackedWhite);
    }
    m_CurrentSlot = static_cast<std::uint8_t>(slot);
    m_observers.currentSlotChanged(slot);
    // Red and green are loaded without storing, so that the fields, which still hold channels
    // of the old slot, never overwrite the new slot; blue is loaded with storing on. When blue
    // is equal nothing is stored at all, and the slot keeps its values just the same.
    m_SuppressStore = kFlagTrue;
    Text1.setText(integerText(m_SlotColors.at(slot).at(0)));
    Text2.setText(integerText(m_SlotColors.at(slot).at(1)));
    m_SuppressStore = kFlagFalse;
    Text3.setText(integerText(m_SlotColors.at(slot).at(2)));

    // The cascade paints only when a field changes. When all three fields already held the new
    // slot's values (at start-up, with black slots), the new swatch would keep a colour it never
    // had; paint it then, without storing. After any real change this finds nothing to do.
    const std::uint32_t shown =
            packedColor(channelValueOf(Text1.Text()), channelValueOf(Text2.Text()),
                        channelValueOf(Text3.Text()));
    Swatch &target = swatch(slot);
    if (target.BackColor() != shown || Picture7.BackColor() != shown) {
        target.setBackColor(shown);
        Picture7.setBackColor(shown);
    }
}

void Editor::Picture1_Click()
{
    if (m_CurrentSlot == 1)
        SwapObject();
}

void Editor::Picture4_Click()
{
    if (m_CurrentSlot == 0)
        SwapObject();
}

bool Editor::Form_KeyDown(int KeyCode, int Shift)
{
    if (Shift != ShiftCtrl || KeyCode != KeyCodeX)
        return false;
    SwapObject();
    return true;
}

} // namespace tintwell::core
