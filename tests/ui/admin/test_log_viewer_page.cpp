#include "demo_terminal.h"
#include "manual_clock.h"
#include "services/log_view.h"
#include "services/terminal_log.h"
#include "test_profile.h"
#include "ui/admin/confirm_dialog.h"
#include "ui/admin/log_view_page.h"
#include "ui/admin/settings_page.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_palette.h"
#include "ui/theme/terminal_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <memory>

namespace {

const QDateTime kNow(QDate(2026, 8, 17), QTime(7, 5, 9));

const QByteArray kOlderDay
    = "2026-08-16 16:00:00  BUCHUNG   Muster, Max (1001)            Geht gebucht\n";
const QByteArray kToday
    = "2026-08-17 07:00:00  SYSTEM                                  Terminal gestartet\n"
      "2026-08-17 07:01:00  BUCHUNG   Muster, Max (1001)            Kommt gebucht\n"
      "2026-08-17 07:02:00  FEHLER                                  Server nicht erreichbar\n"
      "2026-08-17 07:03:00  ADMIN                                   Einstellungen gespeichert\n";

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestLogViewerPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<ManualClock> _clock;
    std::shared_ptr<TerminalSettings> _settings;
    std::unique_ptr<QWidget> _window;
    LogViewPage *_page = nullptr;

    QString logDirectory() const { return _profile->filePath(QStringLiteral("logs")); }
    QString logFile(const QString &name) const { return QDir(logDirectory()).filePath(name); }
    void writeDays()
    {
        writeFile(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log")), kOlderDay);
        writeFile(logFile(QStringLiteral("qvdazevodiro-2026-08-17.log")), kToday);
    }
    /// Opens the page and waits until it has read its file.
    bool openPage(AppTheme theme = AppTheme::dark)
    {
        const std::shared_ptr<TerminalSettings> settings = _settings;
        _page = new LogViewPage(
            _window.get(), TerminalLog([settings] { return *settings; }, _clock->clock()), theme);
        _page->open();
        return QTest::qWaitForWindowExposed(_page) && settled();
    }
    bool settled()
    {
        return QTest::qWaitFor([this] { return !_page->view().loading(); }, 5000);
    }
    template <typename Widget = QWidget>
    Widget *part(const QString &name) const
    {
        Widget *found = _page->findChild<Widget *>(name);
        if (!found)
            qWarning() << "missing" << name;
        return found;
    }
    QString message() const
    {
        auto *line = part<QLabel>(QStringLiteral("logMessage"));
        return line->isVisible() ? line->text() : QString();
    }
    QString countLine() const
    {
        auto *line = part<QLabel>(QStringLiteral("logCount"));
        return line->isVisible() ? line->text() : QString();
    }
    /// The lines as the list shows them, top to bottom.
    QStringList shownLines() const
    {
        auto *list = part<QPlainTextEdit>(QStringLiteral("logLines"));
        if (!list->isVisible())
            return {};
        return list->toPlainText().split(QLatin1Char('\n'));
    }
    QColor lineColour(int block) const
    {
        auto *list = part<QPlainTextEdit>(QStringLiteral("logLines"));
        return list->document()
            ->findBlockByNumber(block)
            .begin()
            .fragment()
            .charFormat()
            .foreground()
            .color();
    }
    QString snackBar() const
    {
        auto *bar = part<QLabel>(QStringLiteral("snackBar"));
        return bar->isVisible() ? bar->text() : QString();
    }
    ConfirmDialog *confirmation() const
    {
        for (ConfirmDialog *dialog : _page->findChildren<ConfirmDialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    /// What follows time, tag and subject.
    static QString messageOf(const QString &line) { return line.mid(61); }

private Q_SLOTS:
    void initTestCase() { TerminalTheme::build(AppTheme::dark).applyTo(*qApp); }
    void init()
    {
        _profile = std::make_unique<TestProfile>();
        _clock = std::make_unique<ManualClock>(kNow);
        _settings = std::make_shared<TerminalSettings>(
            TerminalSettings::defaults().withLogDirectory(logDirectory()).withLogEnabled(true));
        _window = std::make_unique<QWidget>();
        _window->resize(1280, 800);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    void cleanup()
    {
        delete _page;
        _page = nullptr;
        _window.reset();
        _settings.reset();
        _clock.reset();
        _profile.reset();
    }

    void showsTheNewestFileNewestLineFirstInColour()
    {
        writeDays();
        QVERIFY(openPage());
        QCOMPARE(part<QLabel>(QStringLiteral("logViewTitle"))->text(), QStringLiteral("Protokoll"));
        auto *choice = part<QComboBox>(QStringLiteral("logFileChoice"));
        QVERIFY(choice->isVisible());
        QVERIFY(!part(QStringLiteral("logFileName"))->isVisible());
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->currentText(), QStringLiteral("qvdazevodiro-2026-08-17.log"));
        QCOMPARE(choice->itemText(1), QStringLiteral("qvdazevodiro-2026-08-16.log"));

        QCOMPARE(countLine(), QStringLiteral("4 von 4 Zeilen — neueste zuerst"));
        const QStringList lines = shownLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(messageOf(lines[0]), QStringLiteral("Einstellungen gespeichert"));
        QCOMPARE(messageOf(lines[3]), QStringLiteral("Terminal gestartet"));
        const TerminalPalette palette = TerminalPalette::forTheme(AppTheme::dark);
        QCOMPARE(lineColour(0), palette.interactive());
        QCOMPARE(lineColour(1), palette.danger());
        QCOMPARE(lineColour(2), palette.success());
        QCOMPARE(lineColour(3), palette.text());
        QVERIFY(part<QToolButton>(QStringLiteral("logCopy"))->isEnabled());
        QVERIFY(part<QToolButton>(QStringLiteral("logDelete"))->isEnabled());

        // Choosing the other file reads it.
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Down);
        QTRY_COMPARE(countLine(), QStringLiteral("1 von 1 Zeilen — neueste zuerst"));
        QCOMPARE(messageOf(shownLines().constFirst()), QStringLiteral("Geht gebucht"));
    }

    void filterNarrowsAndCopiesWhatIsShown()
    {
        writeDays();
        QVERIFY(openPage());
        auto *filter = part<QLineEdit>(QStringLiteral("logFilterField"));
        QCOMPARE(filter->placeholderText(), QStringLiteral("Name, Personalnummer oder Stichwort"));
        QTest::keyClicks(filter, QStringLiteral("ge"));
        QCOMPARE(countLine(), QStringLiteral("3 von 4 Zeilen — neueste zuerst"));
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClicks(filter, QStringLiteral("buchung"));
        QCOMPARE(countLine(), QStringLiteral("1 von 4 Zeilen — neueste zuerst"));

        QApplication::clipboard()->clear();
        filter->clear();
        QTest::keyClicks(filter, QStringLiteral("ge"));
        QTest::mouseClick(part(QStringLiteral("logCopy")), Qt::LeftButton);
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(copied.size(), 3);
        QCOMPARE(messageOf(copied[0]), QStringLiteral("Terminal gestartet"));
        QCOMPARE(messageOf(copied[2]), QStringLiteral("Einstellungen gespeichert"));
        QCOMPARE(snackBar(), QStringLiteral("Angezeigte Zeilen in die Zwischenablage kopiert."));

        filter->clear();
        QTest::keyClicks(filter, QStringLiteral("Urlaub"));
        QCOMPARE(message(), QStringLiteral("Keine Zeile passt zum Filter."));
        QVERIFY(shownLines().isEmpty());
        QVERIFY(!part<QToolButton>(QStringLiteral("logCopy"))->isEnabled());
    }

    void deleteAllAsksFirst()
    {
        writeDays();
        QVERIFY(openPage());
        QTest::mouseClick(part(QStringLiteral("logDelete")), Qt::LeftButton);
        QTRY_VERIFY(confirmation());
        QCOMPARE(confirmation()->findChild<QLabel *>(QStringLiteral("confirmTitle"))->text(),
            QStringLiteral("Protokoll löschen"));
        QCOMPARE(confirmation()->findChild<QLabel *>(QStringLiteral("confirmText"))->text(),
            QStringLiteral("Alle 2 Protokolldateien werden gelöscht. Die Aufzeichnung läuft "
                           "danach weiter.\n\nBereits protokollierte Buchungen lassen sich damit "
                           "nicht mehr nachvollziehen — die Buchungen selbst bleiben auf dem "
                           "Server."));
        QTest::mouseClick(confirmation()->findChild<QPushButton *>(QStringLiteral("confirmCancel")),
            Qt::LeftButton);
        QTRY_VERIFY(!confirmation());
        QVERIFY(QFile::exists(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log"))));

        QTest::mouseClick(part(QStringLiteral("logDelete")), Qt::LeftButton);
        QTRY_VERIFY(confirmation());
        QTest::mouseClick(confirmation()->findChild<QPushButton *>(QStringLiteral("confirmAccept")),
            Qt::LeftButton);
        QTRY_COMPARE(snackBar(), QStringLiteral("2 Protokolldateien gelöscht."));
        QVERIFY(settled());
        QVERIFY(!QFile::exists(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log"))));
        // Logging is on: the deletion line is the first line of a new file.
        auto *name = part<QLabel>(QStringLiteral("logFileName"));
        QVERIFY(name->isVisible());
        QCOMPARE(name->text(), QStringLiteral("qvdazevodiro-2026-08-17.log"));
        QVERIFY(!part(QStringLiteral("logFileChoice"))->isVisible());
        QCOMPARE(shownLines().size(), 1);
        QCOMPARE(messageOf(shownLines().constFirst()),
            QStringLiteral("Protokoll über die Einstellungen gelöscht (2 Dateien)"));
    }

    void vanishedFileEmptyFileAndNoFile()
    {
        writeDays();
        QVERIFY(openPage());
        // Deleted by someone else after the list was read.
        QVERIFY(QFile::remove(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log"))));
        auto *choice = part<QComboBox>(QStringLiteral("logFileChoice"));
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Down);
        QTRY_VERIFY(
            message().startsWith(QStringLiteral("Die Datei konnte nicht gelesen werden: ")));
        QVERIFY(part<QLabel>(QStringLiteral("logMessage"))
                    ->styleSheet()
                    .contains(TerminalPalette::forTheme(AppTheme::dark).danger().name()));
        QVERIFY(shownLines().isEmpty());

        // "Neu laden" lists what is there now; an emptied file reads as empty.
        writeFile(logFile(QStringLiteral("qvdazevodiro-2026-08-17.log")), {});
        QTest::mouseClick(part(QStringLiteral("logReload")), Qt::LeftButton);
        QVERIFY(settled());
        QCOMPARE(message(), QStringLiteral("Die Datei ist leer."));
        QVERIFY(!part(QStringLiteral("logFileChoice"))->isVisible());
        QCOMPARE(part<QLabel>(QStringLiteral("logFileName"))->text(),
            QStringLiteral("qvdazevodiro-2026-08-17.log"));

        QVERIFY(QFile::remove(logFile(QStringLiteral("qvdazevodiro-2026-08-17.log"))));
        QTest::mouseClick(part(QStringLiteral("logReload")), Qt::LeftButton);
        QVERIFY(settled());
        QCOMPARE(message(), QStringLiteral("Es sind keine Protokolldateien vorhanden."));
        QVERIFY(!part(QStringLiteral("logFileName"))->isVisible());
        QVERIFY(!part<QToolButton>(QStringLiteral("logDelete"))->isEnabled());
        QVERIFY(!part<QToolButton>(QStringLiteral("logCopy"))->isEnabled());
        QVERIFY(part<QToolButton>(QStringLiteral("logReload"))->isEnabled());
    }

    void settingsPageShowsTheLogOfItsOwnValues()
    {
        QString problem;
        const std::unique_ptr<DemoTerminal> terminal
            = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &problem);
        QVERIFY2(terminal, qPrintable(problem));
        QVERIFY(terminal->open(terminal->baseSettings()));
        // A folder chosen on the page, not saved yet.
        const QString chosen = _profile->filePath(QStringLiteral("anderswo"));
        writeFile(QDir(chosen).filePath(QStringLiteral("qvdazevodiro.log")),
            "2026-08-17 06:00:00  SYSTEM                                  Anderswo\n");

        auto *settings = new SettingsPage(&terminal->page(), terminal->services());
        settings->open();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        // The page's theme, not yet saved, is the viewer's too.
        QTest::mouseClick(
            settings->findChild<QWidget *>(QStringLiteral("themeChip_light")), Qt::LeftButton);
        QTest::mouseClick(
            settings->findChild<QPushButton *>(QStringLiteral("logChooseFolder")), Qt::LeftButton);
        QFileDialog *picker = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (picker = settings->findChild<QFileDialog *>()) && picker->isVisible(); },
            5000));
        picker->selectFile(chosen);
        // What the button "Choose" does.
        static_cast<QDialog *>(picker)->accept();
        QTRY_COMPARE(settings->draft().logDirectory(), chosen);
        QVERIFY(terminal->settings().current().logDirectory() != chosen);

        QTest::mouseClick(
            settings->findChild<QPushButton *>(QStringLiteral("logView")), Qt::LeftButton);
        LogViewPage *viewer = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (viewer = settings->findChild<LogViewPage *>()) && viewer->isVisible(); },
            5000));
        QTRY_VERIFY(!viewer->view().loading());
        QCOMPARE(viewer->view().files(),
            QStringList({ QDir(chosen).filePath(QStringLiteral("qvdazevodiro.log")) }));
        QCOMPARE(messageOf(viewer->view().lines().constFirst()), QStringLiteral("Anderswo"));
        QCOMPARE(TerminalPalette::of(viewer), TerminalPalette::forTheme(AppTheme::light));
        viewer->reject();
        QTRY_VERIFY(!settings->findChild<LogViewPage *>());
        settings->reject();
        delete settings;
    }
};

QTEST_MAIN(TestLogViewerPage)
#include "test_log_viewer_page.moc"
