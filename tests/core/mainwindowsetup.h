#pragma once

#include "core/channeltext.h"
#include "core/editor.h"

#include <array>
#include <cstdint>

namespace tintwell::core::test {

using Rgb = std::array<int, 3>;

/// What the main window's set-up does to the editor before it is shown: the slider ranges, then
/// the first fill of both slots through the decimal fields, the slot loaded from the settings
/// (CurrentSlot) first.
inline void setUpLikeMainWindow(Editor &editor, Rgb background, Rgb foreground,
                                std::uint8_t currentSlot = 0)
{
    editor.CurrentSlot = currentSlot;
    editor.SuppressStore = 0;
    for (int channel = 0; channel < Editor::ChannelCount; ++channel) {
        ScrollBar &bar = editor.slider(channel);
        bar.setMin(0);
        bar.setMax(255);
        bar.setSmallChange(1);
        bar.setLargeChange(10);
    }
    const Rgb &current = currentSlot == 0 ? background : foreground;
    const Rgb &other = currentSlot == 0 ? foreground : background;
    for (int channel = 0; channel < Editor::ChannelCount; ++channel)
        editor.decimalField(channel).setText(integerText(current.at(channel)));
    editor.SwapObject();
    for (int channel = 0; channel < Editor::ChannelCount; ++channel)
        editor.decimalField(channel).setText(integerText(other.at(channel)));
    editor.SwapObject();
}

inline Rgb slotColor(const Editor &editor, int slot)
{
    const auto &values = editor.SlotColors.at(slot);
    return { values[0], values[1], values[2] };
}

inline Rgb shownColor(const Editor &editor)
{
    return { channelValueOf(editor.Text1.Text()), channelValueOf(editor.Text2.Text()),
             channelValueOf(editor.Text3.Text()) };
}

} // namespace tintwell::core::test
