#pragma once

#include <QObject>

namespace tintwell::desktop {

/// The end of the program as the picker's waits see it. Every wait for the desktop (the
/// compositor's copy, KWin, the portal's answer and its picture) ends at once when the program is
/// to end, so that a signal or the end of the session is acted on within a moment, however long
/// the desktop would take to answer.
class ProgramEnding : public QObject
{
    Q_OBJECT

public:
    /// The one instance, made at the first call.
    static ProgramEnding &instance();

    /// Names the descriptor that becomes readable as a signal that ends the program arrives
    /// (the read end of the program's signal socket), or -1 for none. Waits that poll rather
    /// than run Qt's event loop watch it, so that the signal wakes them before Qt has seen it.
    void setSignalDescriptor(int fd) { m_signalDescriptor = fd; }
    int signalDescriptor() const { return m_signalDescriptor; }

    /// From now on every wait of the picker ends at once; emits ending() the first time.
    void markEnding();
    /// Whether the program is to end: markEnding() was called, or a signal waits to be handled.
    bool isEnding() const;

signals:
    void ending();

private:
    ProgramEnding() = default;

    int m_signalDescriptor = -1;
    bool m_ending = false;
};

} // namespace tintwell::desktop
