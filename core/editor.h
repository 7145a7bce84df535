#pragma once

// The colour editor of the main window, without a window.
//
// Editor holds the controls of Form7 by their names (six text fields, three sliders, the two slot
// swatches, the current-colour box and the slot indicator) and the slot data. Every colour
// change enters by writing a field: a slider writes its decimal field; a decimal field
// normalises itself (channeltext.h), moves its slider, writes its hexadecimal field and applies
// the colour to the current slot; a hexadecimal field writes its decimal field. The controls
// (textbox.h, scrollbar.h, picturebox.h, indicator.h) raise their handlers synchronously inside
// the assignment and stay silent on an equal one, and that is what ends every chain. A view or a
// test follows all of it through an EditorObserver.

#include "core/editorobserver.h"
#include "core/flag16.h"
#include "core/indicator.h"
#include "core/observerlist.h"
#include "core/rgb.h"
#include "core/scrollbar.h"
#include "core/swatch.h"
#include "core/textbox.h"

#include <array>
#include <cstdint>

namespace tintwell::core {

class Editor
{
    // Declared first: every control below is built with a pointer to it.
    ObserverList m_observers;

public:
    static constexpr int ChannelCount = 3;
    static constexpr int SlotCount = 2;
    /// Form_KeyDown's values: the X key, and Ctrl alone in the Shift sum (1 Shift, 2 Ctrl, 4 Alt).
    static constexpr int KeyCodeX = 88;
    static constexpr int ShiftCtrl = 2;

    Editor();
    Editor(const Editor &) = delete;
    Editor &operator=(const Editor &) = delete;

    void addObserver(EditorObserver &observer) { m_observers.add(observer); }
    void removeObserver(EditorObserver &observer) { m_observers.remove(observer); }

    // Channel 0 red, 1 green, 2 blue.
    TextBox Text1, Text2, Text3; ///< decimal fields
    TextBox Text4, Text5, Text6; ///< hexadecimal fields
    ScrollBar HScroll1, HScroll2, HScroll3;
    Swatch Picture1; ///< swatch of slot 0, the background colour
    Swatch Picture4; ///< swatch of slot 1, the foreground colour
    Swatch Picture7; ///< the current colour
    Indicator Picture6; ///< which slot is current; a click switches

    /// The colour of each slot, (slot, channel), each channel 0 to 255. Only ApplyColor
    /// stores into it.
    const std::array<Rgb, SlotCount> &SlotColors() const { return m_SlotColors; }
    /// The slot being edited, 0 or 1; the settings may bring another value (loadCurrentSlot),
    /// which the next SwapObject turns into 0.
    std::uint8_t CurrentSlot() const { return m_CurrentSlot; }
    /// 0 or -1; -1 only inside SwapObject, while it loads red and green: ApplyColor then paints
    /// but does not store.
    std::int16_t SuppressStore() const { return m_SuppressStore; }

    TextBox &decimalField(int channel) { return *m_decimalFields.at(channel); }
    TextBox &hexField(int channel) { return *m_hexFields.at(channel); }
    ScrollBar &slider(int channel) { return *m_sliders.at(channel); }
    /// Picture1 for slot 0, Picture4 for slot 1.
    Swatch &swatch(int slot) { return slot == 0 ? Picture1 : Picture4; }
    const TextBox &decimalField(int channel) const { return *m_decimalFields.at(channel); }
    const TextBox &hexField(int channel) const { return *m_hexFields.at(channel); }
    const ScrollBar &slider(int channel) const { return *m_sliders.at(channel); }
    const Swatch &swatch(int slot) const { return slot == 0 ? Picture1 : Picture4; }

    /// Takes the slot number the settings hold: 0 or 1, or anything up to 255 from a
    /// hand-edited file. The main window loads it before setUp.
    void loadCurrentSlot(std::uint8_t slot) { m_CurrentSlot = slot; }
    /// What the main window does to the editor before it is shown, with CurrentSlot as the
    /// settings left it: the slider ranges (0 to 255, steps 1 and 10), storing on, then the
    /// first fill of both slots through the decimal fields, the current slot first, so that the
    /// second of the two swaps comes back to it with its colour in the fields. A slot number
    /// above 1 makes slot 1 current; both slots keep their colours.
    void setUp(const Rgb &background, const Rgb &foreground);

    /// A colour picked from a palette: written into the decimal fields, red, green and blue in
    /// that order, whose cascade stores it into the current slot.
    void pickColor(const Rgb &color);

    /// Paints the current slot's swatch and Picture7 with the colour of the three decimal fields
    /// and, unless SuppressStore, stores it into the slot. Does nothing for a slot other than 0
    /// or 1.
    void ApplyColor();
    /// Makes the other slot current (slot 0 from any value but 0) and loads its colour into the
    /// decimal fields, without altering either slot.
    void SwapObject();
    /// A click on the slot 0 swatch makes slot 0 current.
    void Picture1_Click();
    /// A click on the slot 1 swatch makes slot 1 current.
    void Picture4_Click();
    /// A click on the indicator always switches.
    void Picture6_Click() { SwapObject(); }
    /// Ctrl+X (Ctrl alone) switches the slot. Returns whether it did: the window then consumes
    /// the key, so a field never also cuts its selection.
    bool Form_KeyDown(int KeyCode, int Shift);

private:
    class HandlerRun;

    // The handlers, written once for the three channels.
    /// HScroll1_Change .. HScroll3_Change: the slider writes its decimal field.
    void sliderChange(int channel);
    /// Text1_Change .. Text3_Change: normalise, move the slider, write the hex pair, apply.
    void decimalChange(int channel);
    /// Text4_Change .. Text6_Change: upper case, then convert a pair, cut a longer text, or wait.
    void hexChange(int channel);
    /// Text1_GotFocus .. Text6_GotFocus: select the whole text.
    static void selectAll(TextBox &field);
    /// Text4_LostFocus .. Text6_LostFocus: a single character gets a leading 0.
    static void padHexField(TextBox &field);

    std::array<TextBox *, ChannelCount> m_decimalFields;
    std::array<TextBox *, ChannelCount> m_hexFields;
    std::array<ScrollBar *, ChannelCount> m_sliders;
    std::array<Rgb, SlotCount> m_SlotColors {};
    std::uint8_t m_CurrentSlot = 0;
    std::int16_t m_SuppressStore = kFlagFalse;
};

} // namespace tintwell::core
