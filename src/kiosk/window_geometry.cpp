/*
 * Keeps the window's normal bounds across runs as compact JSON with left, top, width and height
 * under "window_bounds" in the preferences. While tracking, every move or resize restarts a
 * single-shot timer, so a burst of events ends in one save once saveDelay has passed; saveNow
 * writes at once. storedBounds accepts a record only when all four numbers are present, the size
 * reaches minimumSize and both coordinates lie in the accepted range. Otherwise restore returns
 * false, and callers centre the window on the primary screen instead.
 */
#include "kiosk/window_geometry.h"

#include "platform/app_paths.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString kBoundsKey = QStringLiteral("window_bounds");

bool positionAccepted(double value)
{
    // Both ends of the range are inclusive.
    return value >= WindowGeometry::lowestPosition && value <= WindowGeometry::highestPosition;
}

} // namespace

WindowGeometry::WindowGeometry(
    QWidget *window, std::chrono::milliseconds saveDelay, QObject *parent)
    : QObject(parent)
    , _window(window)
{
    _saveTimer.setSingleShot(true);
    _saveTimer.setInterval(saveDelay);
    connect(&_saveTimer, &QTimer::timeout, this, &WindowGeometry::_save);
}

void WindowGeometry::startTracking()
{
    // Guards against installing the filter twice and against having no window.
    if (_tracking || !_window)
        return;
    _tracking = true;
    _window->installEventFilter(this);
}

void WindowGeometry::stopTracking()
{
    if (!_tracking)
        return;
    _tracking = false;
    // A pending save is dropped, not written; engage and exitApp call saveNow before this.
    _saveTimer.stop();
    if (_window)
        _window->removeEventFilter(this);
}

void WindowGeometry::saveNow()
{
    // Stopping the timer first keeps the same bounds from being written again when it fires.
    _saveTimer.stop();
    _save();
}

bool WindowGeometry::restore()
{
    const std::optional<QRect> bounds = storedBounds();
    if (!bounds || !_window)
        return false;
    _window->setGeometry(*bounds);
    _window->setMinimumSize(minimumSize);
    return true;
}

std::optional<QRect> WindowGeometry::storedBounds()
{
    const QVariant stored = AppPaths::openPreferences()->value(kBoundsKey);
    // An absent key is no stored bounds, without a warning.
    if (!stored.isValid())
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote()
            << QStringLiteral("Fenstergeometrie unlesbar: %1").arg(error.errorString());
        return std::nullopt;
    }
    // Valid JSON that is not an object is dropped without a warning.
    if (!document.isObject())
        return std::nullopt;

    const QJsonObject object = document.object();
    const QStringList keys = { QStringLiteral("left"), QStringLiteral("top"),
        QStringLiteral("width"), QStringLiteral("height") };
    std::array<double, 4> values{};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QJsonValue value = object.value(keys.at(i));
        // A missing key rejects the record silently, whereas a present non-number is logged.
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isDouble()) {
            qWarning().noquote()
                << QStringLiteral("Fenstergeometrie unlesbar: %1 ist keine Zahl").arg(keys.at(i));
            return std::nullopt;
        }
        values[static_cast<size_t>(i)] = value.toDouble();
    }
    const auto [left, top, width, height] = values;
    // A size below minimumSize in either direction rejects the whole record rather than being
    // enlarged.
    if (width < minimumSize.width() || height < minimumSize.height())
        return std::nullopt;
    if (!positionAccepted(left) || !positionAccepted(top))
        return std::nullopt;
    // Rounds to the nearest integer with halves away from zero: 100.5 gives 101.
    return QRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
        static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

void WindowGeometry::centerOnPrimaryDisplay()
{
    if (!_window)
        return;
    _window->setMinimumSize(minimumSize);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        qWarning().noquote() << QStringLiteral(
            "Hauptbildschirm nicht ermittelbar, Standardzentrierung: kein Bildschirm gemeldet");
        // Without a display the window system places the window itself.
        _window->resize(initialSize);
        return;
    }
    QRect workArea = screen->availableGeometry();
    // An empty work area falls back to the whole screen.
    if (workArea.isEmpty())
        workArea = screen->geometry();
    _window->setGeometry(centredIn(workArea));
}

QRect WindowGeometry::centredIn(const QRect &workArea)
{
    // Never larger than the work area. With initialSize 1280 × 800 in a 1920 × 1040 area at 0, 0,
    // the window is placed at 320, 120.
    const int width = std::min(initialSize.width(), workArea.width());
    const int height = std::min(initialSize.height(), workArea.height());
    return QRect(workArea.left() + (workArea.width() - width) / 2,
        workArea.top() + (workArea.height() - height) / 2, width, height);
}

bool WindowGeometry::eventFilter(QObject *watched, QEvent *event)
{
    // Only Move and Resize of the watched window count, and the event is never consumed.
    if (watched == _window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _scheduleSave();
    return QObject::eventFilter(watched, event);
}

void WindowGeometry::_scheduleSave()
{
    // start() on a running timer restarts it, so only the last event of a burst leads to _save.
    _saveTimer.start();
}

void WindowGeometry::_save()
{
    // Full-screen or minimised bounds are not the normal geometry; the stored value stays as it
    // was.
    if (!_window || _window->isFullScreen() || _window->isMinimized())
        return;
    const QRect bounds = _window->geometry();
    const QJsonObject object{
        { QStringLiteral("left"), double(bounds.left()) },
        { QStringLiteral("top"), double(bounds.top()) },
        { QStringLiteral("width"), double(bounds.width()) },
        { QStringLiteral("height"), double(bounds.height()) },
    };
    const std::unique_ptr<QSettings> preferences = AppPaths::openPreferences();
    preferences->setValue(
        kBoundsKey, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    // sync() writes at once and sets status(), so a failed write is reported here.
    preferences->sync();
    if (preferences->status() != QSettings::NoError)
        qWarning().noquote() << QStringLiteral("Fenstergeometrie nicht speicherbar: %1")
                                    .arg(preferences->fileName());
}
