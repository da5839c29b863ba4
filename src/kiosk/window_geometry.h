#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <chrono>
#include <optional>

class QWidget;

/// Remembers where the normal (not full-screen) terminal window was and puts it back there
/// at the next start, or centres it on the primary display when nothing usable is stored.
///
/// While tracking, every move or resize of the window schedules a save; a burst of moves
/// writes once, `saveDelay` after the last one. The bounds live in the preferences store
/// under `window_bounds` as a JSON object with `left`, `top`, `width` and `height`.
class WindowGeometry : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{ 1280, 860 };
    static constexpr QSize minimumSize{ 900, 640 };
    static constexpr std::chrono::milliseconds defaultSaveDelay{ 400 };
    /// Stored positions outside this range (on each axis) are not restored.
    static constexpr int lowestPosition = -200;
    static constexpr int highestPosition = 20000;

    explicit WindowGeometry(QWidget *window, std::chrono::milliseconds saveDelay = defaultSaveDelay,
        QObject *parent = nullptr);

    void startTracking();
    void stopTracking();
    bool isTracking() const { return _tracking; }
    bool isSavePending() const { return _saveTimer.isActive(); }

    /// Cancels a pending save and saves at once.
    void saveNow();
    /// Puts the window at the stored bounds; false when none are usable.
    bool restore();
    /// The stored bounds, when they are readable and within the accepted limits.
    static std::optional<QRect> storedBounds();
    void centerOnPrimaryDisplay();
    /// Bounds of a window of the initial size, shrunk to fit, centred in the work area.
    static QRect centredIn(const QRect &workArea);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _scheduleSave();
    void _save();

    QPointer<QWidget> _window;
    QTimer _saveTimer;
    bool _tracking = false;
};
