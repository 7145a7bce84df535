#pragma once

#include "clip/clipboard.h"

namespace tintwell::ui {

/// The system clipboard through QClipboard, in its clipboard mode (not the X11 selection).
class QtClipboard final : public clip::Clipboard
{
public:
    void clear() override;
    void putText(std::string_view text) override;
};

} // namespace tintwell::ui
