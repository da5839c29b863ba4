// The yardstick of the start-up benchmark: a bare Qt Widgets window of the terminal's size
// that writes the same first-frame line as the terminal, to the file given. With a text it
// shows that text in one label, so that its first frame also waits for the system's font
// configuration, as every window that draws text does.
//
//   bench_bare_window <width> <height> <log file> [text]

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaint : public QObject
{
public:
    FirstPaint(QString logPath, QElapsedTimer sinceStart)
        : _logPath(std::move(logPath))
        , _sinceStart(sinceStart)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The same moment as the terminal's: after the pass that painted the window.
            QTimer::singleShot(0, this, [this] { _write(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void _write() const
    {
        QFile log(_logPath);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(QStringLiteral("Erstes Bild nach %1 ms seit Programmstart\n")
                          .arg(_sinceStart.elapsed())
                          .toUtf8());
    }

    QString _logPath;
    QElapsedTimer _sinceStart;
};

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4 && arguments.size() != 5) {
        qCritical("Aufruf: bench_bare_window <Breite> <Höhe> <Protokolldatei> [Text]");
        return 2;
    }
    QWidget window;
    window.resize(arguments.at(1).toInt(), arguments.at(2).toInt());
    if (arguments.size() == 5) {
        auto *label = new QLabel(arguments.at(4), &window);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(window.rect());
    }
    FirstPaint firstPaint(arguments.at(3), sinceStart);
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
