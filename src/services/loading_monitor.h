#pragma once

#include <QObject>

/// Whether any panel is still loading data: the screen postpones the end of a session and
/// the panels show their loading hint meanwhile. Emits `changed()` only when loading starts
/// or ends, not for every nested load.
class LoadingMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Before each load.
    void begin();
    /// After each load; an end without a begin changes nothing.
    void end();

    bool isLoading() const { return _running > 0; }
    int running() const { return _running; }

Q_SIGNALS:
    void changed();

private:
    int _running = 0;
};
