#include "ui/modalowner.h"

namespace tintwell::ui {

void ModalOwner::leaveTopmostBand() const
{
    if (OnTop() == -1) {
        WasOnTop = -1;
        setOnTop(0);
    } else {
        WasOnTop = 0;
    }
}

void ModalOwner::restoreTopmostBand() const
{
    // WasOnTop is left as it is: the next opening overwrites it.
    if (WasOnTop == -1)
        setOnTop(-1);
}

} // namespace tintwell::ui
