#pragma once

#include "core/editorobserver.h"
#include "core/indicator.h"
#include "core/packedcolor.h"
#include "core/scrollbar.h"
#include "core/swatch.h"
#include "core/textbox.h"

#include <string>
#include <vector>

namespace tintwell::core::test {

/// Records the editor's visible effects as short texts ("Text2=101", "Picture4=(10,101,200)",
/// "slot1"), in the order they happen, so a test compares a whole cascade at once.
class TraceRecorder : public EditorObserver
{
public:
    /// Caret and selection moves are left out unless asked for; they would drown the traces.
    explicit TraceRecorder(bool withSelections = false) : m_withSelections(withSelections) { }

    std::vector<std::string> entries;

    void textChanged(const TextBox &box) override
    {
        entries.push_back(std::string(box.name()) + "=" + box.Text());
    }
    void selectionChanged(const TextBox &box) override
    {
        if (m_withSelections)
            entries.push_back(std::string(box.name()) + ".sel=" + std::to_string(box.SelStart())
                              + "," + std::to_string(box.SelLength()));
    }
    void valueChanged(const ScrollBar &bar) override
    {
        entries.push_back(std::string(bar.name()) + "=" + std::to_string(bar.Value()));
    }
    void rangeChanged(const ScrollBar &bar) override
    {
        entries.push_back(std::string(bar.name()) + ".range");
    }
    void painted(const Swatch &box) override
    {
        const std::uint32_t c = box.BackColor();
        entries.push_back(std::string(box.name()) + "=(" + std::to_string(redOf(c)) + ","
                          + std::to_string(greenOf(c)) + "," + std::to_string(blueOf(c)) + ")");
    }
    void indicatorDrawn(const Indicator &indicator) override
    {
        entries.push_back(std::string(indicator.name()));
    }
    void slotStored(int slot) override { entries.push_back("slot" + std::to_string(slot)); }

private:
    bool m_withSelections;
};

} // namespace tintwell::core::test
