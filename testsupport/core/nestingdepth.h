#pragma once

#include "core/editorobserver.h"

#include <algorithm>

namespace tintwell::core::test {

/// Follows how deep the editor's change handlers nest: every chain of the cascade must end.
class NestingDepth final : public EditorObserver
{
public:
    /// The deepest nesting since construction or the last reset().
    int deepest() const { return m_deepest; }
    void reset() { m_deepest = 0; }

    void handlerStarted() override { m_deepest = std::max(m_deepest, ++m_depth); }
    void handlerEnded() override { --m_depth; }

private:
    int m_depth = 0;
    int m_deepest = 0;
};

} // namespace tintwell::core::test
