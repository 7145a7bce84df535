#include "ui/modalowner.h"

#include "ui/form7.h"

namespace tintwell::ui {

ModalOwner ModalOwner::of(Form7 &form7)
{
    return ModalOwner { &form7, [&form7] { return form7.OnTop(); },
                        [&form7](std::int16_t settop) { form7.setOnTop(settop); },
                        [&form7] { return form7.frameTwips(); }, form7.WasOnTop() };
}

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
