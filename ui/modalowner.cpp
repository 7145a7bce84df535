#include "ui/modalowner.h"

namespace tintwell::ui {

void ModalOwner::leaveTopmostBand() const
{
    if (OnTop() == core::kFlagTrue) {
        WasOnTop = core::kFlagTrue;
        setOnTop(core::kFlagFalse);
    } else {
        WasOnTop = core::kFlagFalse;
    }
}

void ModalOwner::restoreTopmostBand() const
{
    // WasOnTop is left as it is: the next opening overwrites it.
    if (WasOnTop == core::kFlagTrue)
        setOnTop(core::kFlagTrue);
}

} // namespace tintwell::ui
