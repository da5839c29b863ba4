/*
 * Checks the workplace picker overlay: its ask coroutine yields the chosen workplace, or no value
 * when the current one is picked again, the backdrop is tapped, or an empty list is closed with
 * Escape. init loads the demo company's workplaces through the backend for each test and they are
 * passed to ask with the current workplace number lower-cased, so the picker must match numbers
 * regardless of letter case.
 */
#include "panel_backend.h"
#include "panel_screen.h"
#include "ui/panels/workplace_picker.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QTest>

#include <memory>

class TestPanelWorkplacePicker : public QObject
{
    Q_OBJECT

private:
    PanelScreen _panel;
    QList<Workplace> _workplaces;

    // entry looks up the button for a list position; it is null when the list has fewer entries.
    WorkplacePicker *picker() const { return _panel.window()->findChild<WorkplacePicker *>(); }
    QPushButton *entry(int index) const
    {
        return picker()->findChild<QPushButton *>(QStringLiteral("workplaceEntry%1").arg(index));
    }

private Q_SLOTS:
    void initTestCase() { PanelBackend::prepareApplication(); }
    void init()
    {
        QString error;
        QVERIFY2(_panel.start(QSize(1024, 768), &error), qPrintable(error));
        _workplaces = blockingWait(_panel.backend().workplaces().loadWorkplaces());
    }
    void cleanup() { _panel.stop(); }

    void choosingAnotherWorkplaceYieldsIt()
    {
        // The demo company's active workplaces, by name.
        QStringList names;
        for (const Workplace &workplace : std::as_const(_workplaces))
            names << workplace.workplaceName();
        QCOMPARE(names, (QStringList{ "Backstube", "Büro", "Lieferdienst", "Verkaufstheke" }));

        // The fourth workplace is current; its number is lower-cased so the match must ignore
        // case.
        const QString current = _workplaces.at(3).workplaceNr().toLower();
        QCoro::Task<std::optional<Workplace>> asking
            = WorkplacePicker::ask(_panel.window(), current, _workplaces);
        QCOMPARE(picker()->findChild<QLabel *>(QStringLiteral("workplacePickerTitle"))->text(),
            QStringLiteral("Arbeitsplatz wählen"));
        for (int index = 0; index < 4; ++index) {
            QCOMPARE(entry(index)->text(), names.at(index));
            // Each entry is at least 44 pixels high.
            QVERIFY(entry(index)->height() >= 44);
            // Only the current entry, index 3, carries an accessible description.
            QCOMPARE(entry(index)->accessibleDescription().isEmpty(), index != 3);
        }
        // The current workplace has the focus; Tab and Enter choose another.
        QCOMPARE(picker()->focusWidget(), entry(3));
        QVERIFY(QScroller::hasScroller(
            picker()->findChild<QScrollArea *>(QStringLiteral("workplaceList"))->viewport()));
        entry(1)->setFocus();
        QTest::keyClick(entry(1), Qt::Key_Return);
        // ask finishes as soon as another entry is chosen by Return.
        const std::optional<Workplace> chosen = blockingWait(std::move(asking));
        QVERIFY(chosen);
        QCOMPARE(chosen->workplaceName(), QStringLiteral("Büro"));
    }

    void currentWorkplaceOrClosingYieldsNone_data()
    {
        QTest::addColumn<bool>("chooseCurrent");
        QTest::newRow("the current one, its number in other letter case") << true;
        QTest::newRow("a tap outside") << false;
    }

    void currentWorkplaceOrClosingYieldsNone()
    {
        QFETCH(bool, chooseCurrent);
        QCoro::Task<std::optional<Workplace>> asking = WorkplacePicker::ask(
            _panel.window(), _workplaces.at(0).workplaceNr().toLower(), _workplaces);
        // Either Space on the current entry or a click at 2,2 on the backdrop, outside the list.
        if (chooseCurrent)
            QTest::keyClick(entry(0), Qt::Key_Space);
        else
            QTest::mouseClick(
                _panel.window()->findChild<QWidget *>(QStringLiteral("overlayBackdrop")),
                Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }

    void emptyListOnlyCloses()
    {
        QCoro::Task<std::optional<Workplace>> asking
            = WorkplacePicker::ask(_panel.window(), QString(), {});
        // An empty list builds no entries, and Escape on the picker still ends ask with no value.
        QVERIFY(!entry(0));
        QTest::keyClick(picker(), Qt::Key_Escape);
        QCOMPARE(blockingWait(std::move(asking)), std::nullopt);
    }
};

QTEST_MAIN(TestPanelWorkplacePicker)
#include "tst_panel_workplace_picker.moc"
