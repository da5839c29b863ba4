/*
 * Drives badge writing end to end: each test starts a virtual tag reader and a demo terminal,
 * opens the employee list with a filter that shows everybody, clicks the row's write button and
 * steps through the write dialog. The helpers find the dialog and its widgets by object name under
 * the page. The snack bar is read only while it is visible, so an empty string means no message.
 * init skips the whole test when the virtual reader cannot run. cleanup deletes the page first,
 * lets 200 ms of events run, then resets the terminal and after it the reader.
 */
#include "config/employee_filter_store.h"
#include "demo_terminal.h"
#include "services/badge_tag_format.h"
#include "services/terminal_services.h"
#include "ui/admin/employee_list_page.h"
#include "ui/admin/employee_table.h"
#include "ui/admin/write_badge_dialog.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_theme.h"
#include "virtual_tag_reader.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

/// The staff number on the token of a memory image, -1 for none.
int persnrOn(const QByteArray &memory)
{
    // dataArea takes the part of the raw memory image that BadgeTagFormat parses. A reading
    // without a badge yields -1, so a comparison with a real staff number fails instead of
    // dereferencing an empty badge.
    const auto reading = BadgeTagFormat::parse(VirtualTagReader::dataArea(memory));
    return reading.badge ? reading.badge->persnr() : -1;
}

} // namespace

/// Badge writing from the employee list through the terminal's NFC service, with a virtual
/// reader under a private pcscd.
class TestEmployeeBadge : public QObject
{
    Q_OBJECT

private:
    // Reader, terminal and page live for one test function: init creates the first two and cleanup
    // destroys all three.
    std::unique_ptr<VirtualTagReader> _reader;
    std::unique_ptr<DemoTerminal> _terminal;
    // QPointer turns null when the page is deleted elsewhere, so cleanup's delete then does
    // nothing.
    QPointer<EmployeeListPage> _page;

    // Null while no dialog exists; the tests use that to see the dialog gone after a write or a
    // cancel.
    WriteBadgeDialog *dialog() const { return _page->findChild<WriteBadgeDialog *>(); }
    template <typename Widget = QWidget>
    Widget *inDialog(const QString &name) const
    {
        return dialog()->findChild<Widget *>(name);
    }
    QString snackBar() const
    {
        auto *bar = _page->findChild<QLabel *>(QStringLiteral("snackBar"));
        // Text left in a hidden label reads as no message.
        return bar && bar->isVisible() ? bar->text() : QString();
    }
    /// The list of everybody, with the row of 4711 offering to write her badge.
    QPushButton *openWithWriting()
    {
        // The page takes its filter from the store when it opens, so the filter is saved first.
        // With it the list includes absent staff as well, so row 4711 shows whatever the presence.
        EmployeeFilterStore::save(EmployeeFilter(EmployeeVisibility::all, true, false));
        _page = new EmployeeListPage(&_terminal->page(), _terminal->services().employees(),
            _terminal->services().punch(), _terminal->services().nfc());
        _page->open();
        // Waits up to 15 s for the NFC service to report writing and for the list load to finish.
        // On timeout it returns null, so the caller's QVERIFY fails before any click.
        if (!QTest::qWaitFor([this] { return _page->writable() && !_page->loading(); }, 15000))
            return nullptr;
        // Write buttons are named after the staff number of their row.
        return _page->findChild<QPushButton *>(QStringLiteral("writeBadge_4711"));
    }

private Q_SLOTS:
    void initTestCase() { TerminalTheme::build(AppTheme::dark).applyTo(*qApp); }
    void init()
    {
        QString why;
        // On machines where the virtual reader cannot run, the test is skipped rather than failed,
        // and why carries the reason.
        if (!VirtualTagReader::available(&why))
            QSKIP(qPrintable(why));
        _reader = std::make_unique<VirtualTagReader>();
        QVERIFY2(_reader->start(), qPrintable(_reader->error()));
        QString problem;
        // When start returns null, problem receives the reason.
        _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &problem);
        QVERIFY2(_terminal, qPrintable(problem));
        QVERIFY(_terminal->open(_terminal->baseSettings()));
    }
    void cleanup()
    {
        delete _page;
        QTest::qWait(200);
        _terminal.reset();
        _reader.reset();
    }

    void writesTheBadgeOfTheRow()
    {
        QPushButton *write = openWithWriting();
        QVERIFY(write);
        QCOMPARE(write->text(), QStringLiteral("NFC-Token beschreiben"));
        // Eight columns: one more than the list has without a writing reader.
        QCOMPARE(_page->findChild<EmployeeTable *>()->columnCount(), 8);
        QTest::mouseClick(write, Qt::LeftButton);
        QTRY_VERIFY(dialog() && dialog()->isVisible());
        QCOMPARE(inDialog<QLabel>(QStringLiteral("writeBadgeTitle"))->text(),
            QStringLiteral("NFC-Token beschreiben"));
        QCOMPARE(inDialog<QLabel>(QStringLiteral("writeBadgeName"))->text(),
            QStringLiteral("Müller, Anna"));
        QCOMPARE(inDialog<QLabel>(QStringLiteral("writeBadgeNumber"))->text(),
            QStringLiteral("Personalnummer 4711"));
        QCOMPARE(inDialog<QLabel>(QStringLiteral("writeBadgeText"))->text(),
            QStringLiteral("Auf das Token wird die Personalnummer als Text geschrieben. Vorhandene "
                           "Inhalte werden überschrieben."));

        auto *start = inDialog<QPushButton>(QStringLiteral("writeBadgeStart"));
        QTest::mouseClick(start, Qt::LeftButton);
        // The prompt replaces the explanation at once on the click, before any tag is present, and
        // the start button stays disabled while waiting.
        QCOMPARE(inDialog<QLabel>(QStringLiteral("writeBadgeText"))->text(),
            QStringLiteral("Token jetzt an das Gerät halten und ruhig halten …"));
        QVERIFY(!start->isEnabled());
        // Only now is a blank NTAG213 image laid on the reader, so the dialog has been waiting for
        // a tag.
        QVERIFY(_reader->lay(VirtualTagReader::ntag213({})));
        // The dialog closing by itself, within 20 s, marks the finished write.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog(), 20000);
        // Reads the written memory back and parses the staff number from it.
        QCOMPARE(persnrOn(_reader->memory()), 4711);
        QCOMPARE(snackBar(), QStringLiteral("Token für Müller, Anna beschrieben."));
    }

    void aRefusedWriteSaysWhyAndCanBeTriedAgain()
    {
        QPushButton *write = openWithWriting();
        QVERIFY(write);
        QVERIFY(_reader->lay(VirtualTagReader::ntag213({})));
        // The tag is laid and locked before the dialog opens, so the first write attempt meets a
        // write-protected tag.
        QVERIFY(_reader->lock());
        QTest::mouseClick(write, Qt::LeftButton);
        QTRY_VERIFY(dialog() && dialog()->isVisible());
        auto *start = inDialog<QPushButton>(QStringLiteral("writeBadgeStart"));
        QTest::mouseClick(start, Qt::LeftButton);
        auto *error = inDialog<QLabel>(QStringLiteral("writeBadgeError"));
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 20000);
        QCOMPARE(error->text(),
            QStringLiteral("Das Token ist schreibgeschützt und kann nicht beschrieben werden."));
        // After the refusal the start button turns into an enabled retry button and the dialog
        // stays open.
        QCOMPARE(start->text(), QStringLiteral("Erneut versuchen"));
        QVERIFY(start->isEnabled());
        QVERIFY(dialog()->isVisible());
        QVERIFY(snackBar().isEmpty());

        QTest::mouseClick(inDialog(QStringLiteral("writeBadgeCancel")), Qt::LeftButton);
        QTRY_VERIFY(!dialog());
        // Neither the refusal nor the cancel posts a snack-bar message.
        QVERIFY(snackBar().isEmpty());
    }
};

QTEST_MAIN(TestEmployeeBadge)
#include "test_employee_badge.moc"
