#pragma once

// Two full sets of values that differ in every key, and their clip formats: what the tests of a
// save that is killed or fails halfway save in turn. State B's files are the longer ones.

#include "clip/clipsettings.h"
#include "persist/settings.h"

namespace tintwell::persist {

inline SaveInput stateA()
{
    SaveInput input;
    input.Left = 150.0F;
    input.Top = 300.0F;
    input.TopMost = 1;
    input.SlotColors = { Rgb { 1, 2, 3 }, Rgb { 4, 5, 6 } };
    input.CurrentSlot = 0;
    input.UserColors.fill({ 17, 17, 17 });
    return input;
}

inline SaveInput stateB()
{
    SaveInput input = stateA();
    input.Left = 4500.0F;
    input.Top = 6000.0F;
    input.TopMost = 0;
    input.SlotColors = { Rgb { 200, 201, 202 }, Rgb { 203, 204, 205 } };
    input.CurrentSlot = 1;
    input.UserColors.fill({ 238, 238, 238 });
    return input;
}

inline const clip::ClipSettings kClipA { "hex", { "#", "", "", "" } };
inline const clip::ClipSettings kClipB { "dec", { "rgb(", ", ", ", ", ")" } };

} // namespace tintwell::persist
