#include "desktop/programending.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#    include <poll.h>
#endif

namespace tintwell::desktop {

ProgramEnding &ProgramEnding::instance()
{
    static ProgramEnding ending;
    return ending;
}

void ProgramEnding::markEnding()
{
    if (m_ending)
        return;
    m_ending = true;
    emit ending();
}

bool ProgramEnding::isEnding() const
{
    if (m_ending)
        return true;
#if defined(Q_OS_UNIX)
    if (m_signalDescriptor < 0)
        return false;
    // The byte stays for the program's own handler, which reads it in the event loop.
    pollfd signal { m_signalDescriptor, POLLIN, 0 };
    return ::poll(&signal, 1, 0) > 0 && (signal.revents & POLLIN);
#else
    return false;
#endif
}

} // namespace tintwell::desktop
