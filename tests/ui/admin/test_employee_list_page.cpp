/*
 * Exercises the employee list page against a simulated server that holds the demo company. Each
 * test starts a demo terminal and may script server answers for the SearchUser and WTGetUserStatus
 * calls. It then opens the page over the terminal screen and waits until the list and all statuses
 * have loaded. Checks compare the visible table, cards or empty view with what the page's roster
 * holds. They also count the requests the server recorded, to tell a reload from a mere refilter.
 * The filter is stored in the preferences between openings, so tests that need everybody save it
 * before opening the page.
 */
#include "config/employee_filter_store.h"
#include "demo_terminal.h"
#include "platform/app_paths.h"
#include "punch_test_support.h"
#include "services/employee_status_loader.h"
#include "services/terminal_services.h"
#include "ui/admin/employee_list_page.h"
#include "ui/admin/employee_table.h"
#include "ui/admin/settings_page.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_theme.h"
#include "ui/views/presence_badge.h"
#include "util/blocking_wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

/// Employees of the demo company; the service account never shows.
constexpr int kStaff = 25;
/// Of them in the service account's work group "Verkauf".
constexpr int kSalesStaff = 9;

// The text the page shows for a server answer it cannot use, here a 500.
const QString kServerError = QStringLiteral("Der Server hat unerwartet geantwortet.");

} // namespace

/// The employee list against the stand-in with the demo company, on the real terminal
/// screen; the page is opened as the settings page opens it, over the screen.
class TestEmployeeListPage : public QObject
{
    Q_OBJECT

private:
    // Created in init and reset in cleanup, after the page is closed.
    std::unique_ptr<DemoTerminal> _terminal;
    QPointer<EmployeeListPage> _page;

    template <typename Widget = QWidget>
    Widget *part(const QString &name) const
    {
        // Logs the name of a missing child, so a failing lookup leaves the absent widget named in
        // the output.
        Widget *found = _page->findChild<Widget *>(name);
        if (!found)
            qWarning("%s fehlt", qPrintable(name));
        return found;
    }
    EmployeeTable *table() const { return part<EmployeeTable>(QStringLiteral("employeeTable")); }
    QString count() const { return part<QLabel>(QStringLiteral("employeeCount"))->text(); }
    QWidget *body() const
    {
        // The body is a stacked widget; its current page tells table, cards, empty view and error
        // view apart.
        return part<QStackedWidget>(QStringLiteral("employeeBody"))->currentWidget();
    }

    void openPage()
    {
        _page = new EmployeeListPage(&_terminal->page(), _terminal->services().employees(),
            _terminal->services().punch(), _terminal->services().nfc());
        _page->open();
    }
    /// Until the list and every status are there.
    bool settled() const
    {
        // Both flags must be clear: the list loads first, and then one status request goes out per
        // employee. The 20 s cover scripted delays.
        return QTest::qWaitFor(
            [this] { return _page && !_page->loading() && !_page->statusesLoading(); }, 20000);
    }
    void closePage()
    {
        // reject() first so the page leaves as on a close by the user, then delete. With a null
        // pointer, as after Escape, nothing is done.
        if (_page) {
            _page->reject();
            delete _page;
        }
    }
    /// The staff numbers of the table's rows, top to bottom.
    QList<int> shownNumbers() const
    {
        QList<int> numbers;
        EmployeeTable *rows = table();
        // With the empty view or the cards on show the result is empty, rather than rows read from
        // a hidden table.
        if (body() != rows)
            return numbers;
        for (int row = 0; row < rows->rowCount(); ++row)
            numbers.append(rows->item(row, EmployeeTable::number)->text().toInt());
        return numbers;
    }
    int inHouse() const
    {
        int count = 0;
        // Counts from the roster, not the table. Present and on break both count as in the house,
        // and an employee whose status has not arrived counts as absent.
        for (const EmployeeSummary &employee : _page->roster().employees()) {
            const std::optional<UserStatus> status = _page->roster().status(employee.userNr());
            if (status
                && (status->presenceState() == PresenceState::present
                    || status->presenceState() == PresenceState::onBreak))
                ++count;
        }
        return count;
    }
    void tapHeader(EmployeeTable::Column column)
    {
        QHeaderView *header = table()->horizontalHeader();
        // Clicks 5 px right of the section's left edge, at half the header's height, in viewport
        // coordinates, so the click lands inside the section whatever its width.
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void setAllVisible()
    {
        // Everybody, also without time tracking, also absent ones.
        EmployeeFilterStore::save(EmployeeFilter(EmployeeVisibility::all, true, false));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the process time zone; tzset makes the C library reread TZ, so shown local times
        // do not depend on the machine's zone.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
    }
    void init()
    {
        QString problem;
        _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &problem);
        QVERIFY2(_terminal, qPrintable(problem));
        QVERIFY(_terminal->open(_terminal->baseSettings()));
    }
    void cleanup()
    {
        // The page is closed before the terminal it was built on is reset.
        closePage();
        QTest::qWait(200);
        _terminal.reset();
    }

    void firstOpeningShowsThoseInTheHouse()
    {
        openPage();
        // The stored default: only those with time tracking, only those present.
        QCOMPARE(_page->filter(), EmployeeFilter());
        // Before the first answer, the count label shows the loading text.
        QCOMPARE(count(), QStringLiteral("Wird geladen …"));
        QVERIFY(settled());
        const int present = inHouse();
        // The checks below only mean something if the filter removed some employees but not all.
        QVERIFY2(present > 0 && present < kStaff, "the demo has present and absent staff");
        // The count reads shown of loaded; for example, 12 present gives "12 von 25 Mitarbeitern".
        QCOMPARE(count(), QStringLiteral("%1 von %2 Mitarbeitern").arg(present).arg(kStaff));
        QCOMPARE(table()->rowCount(), present);
        // Every employee's status was asked for exactly once.
        QCOMPARE(_terminal->server().requestsFor(QStringLiteral("WTGetUserStatus")).size(), kStaff);
        // The status-loading hint is hidden once everything has settled.
        QVERIFY(!part(QStringLiteral("employeeStatusesLoading"))->isVisible());
    }

    void presenceAndFiguresAreShown()
    {
        setAllVisible();
        openPage();
        QVERIFY(settled());
        QCOMPARE(table()->rowCount(), kStaff);
        // Seven columns: the list without a writing reader.
        QCOMPARE(table()->columnCount(), 7);
        const QStringList titles
            = { "Nr.", "Name", "Anmeldename", "Status", "seit", "Heute", "Überstunden" };
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(table()->horizontalHeaderItem(column)->text(), titles.at(column));
        QCOMPARE(table()->horizontalHeaderItem(0)->toolTip(), QStringLiteral("Personalnummer"));
        bool sawPresent = false;
        for (int row = 0; row < table()->rowCount(); ++row) {
            const int persnr = table()->item(row, EmployeeTable::number)->text().toInt();
            const EmployeeSummary *employee = nullptr;
            // Finds the roster entry whose staff number the row shows; the loop keeps the last
            // match.
            for (const EmployeeSummary &candidate : _page->roster().employees()) {
                if (candidate.persnr() == persnr)
                    employee = &candidate;
            }
            QVERIFY(employee);
            const std::optional<UserStatus> status = _page->roster().status(employee->userNr());
            QVERIFY(status);
            QCOMPARE(table()->item(row, EmployeeTable::name)->text(), employee->fullName());
            QCOMPARE(table()->item(row, EmployeeTable::loginName)->text(), employee->username());
            auto *badge
                = table()->cellWidget(row, EmployeeTable::status)->findChild<PresenceBadge *>();
            QVERIFY(badge);
            QCOMPARE(badge->findChild<QLabel *>(QStringLiteral("presenceText"))->text(),
                PresenceBadge::stateText(*status));
            // Overtime of zero or more hours is coloured as success and a negative balance as
            // danger, so exactly 0 counts as success.
            QCOMPARE(table()->item(row, EmployeeTable::overtime)->foreground().color(),
                status->overtimeHours() >= 0 ? TerminalPalette::of(_page).success()
                                             : TerminalPalette::of(_page).danger());
            // Only present employees with a stamp time are checked for the "HH:mm Uhr" form, and
            // sawPresent makes sure at least one such row was checked.
            if (status->presenceState() == PresenceState::present && status->lastStampTime()) {
                sawPresent = true;
                QVERIFY(table()
                            ->item(row, EmployeeTable::lastStamp)
                            ->text()
                            .contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d Uhr$"))));
            }
        }
        QVERIFY(sawPresent);
    }

    void searchFiltersAsOneTypes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("shown");

        // Each row gives the typed text and the staff numbers expected, in table order. The search
        // matches parts of numbers, names in any case, and login names.
        QTest::newRow("part of a staff number") << "471" << QList<int>{ 4711 };
        QTest::newRow("first name in upper case") << "ANNA" << QList<int>{ 4711 };
        QTest::newRow("last name") << "Becker" << QList<int>{ 1003 };
        // The stand-in's login name (`username`) is the full name.
        QTest::newRow("login name") << "Thomas B" << QList<int>{ 1003 };
        QTest::newRow("nobody") << "jschaefer" << QList<int>{};
        // "101" is part of each of 1010 to 1019.
        QTest::newRow("several") << "101"
                                 << QList<int>{ 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017,
                                        1018, 1019 };
    }

    void searchFiltersAsOneTypes()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, shown);

        setAllVisible();
        openPage();
        QVERIFY(settled());
        auto *search = part<QLineEdit>(QStringLiteral("employeeSearch"));
        QCOMPARE(
            search->placeholderText(), QStringLiteral("Name, Personalnummer oder Anmeldename"));
        auto *clear = part<QAction>(QStringLiteral("employeeSearchClear"));
        QVERIFY(!clear->isVisible());
        // keyClicks types one character at a time and the table is checked straight after, so the
        // filter applies on each change without a server round trip.
        QTest::keyClicks(search, typed);
        QCOMPARE(shownNumbers(), shown);
        // With no match, the empty view replaces the table.
        if (shown.isEmpty())
            QCOMPARE(body()->objectName(), QStringLiteral("employeeEmpty"));
        QCOMPARE(count(), QStringLiteral("%1 von %2 Mitarbeitern").arg(shown.size()).arg(kStaff));
        QVERIFY(clear->isVisible());
        QCOMPARE(clear->toolTip(), QStringLiteral("Suche leeren"));
        // Triggering the clear action empties the field and brings back all rows.
        clear->trigger();
        QVERIFY(search->text().isEmpty());
        QCOMPARE(table()->rowCount(), kStaff);
        // A text that matches nobody shows the filter message, not the no-data message.
        QTest::keyClicks(search, QStringLiteral("zzz"));
        QCOMPARE(body()->objectName(), QStringLiteral("employeeEmpty"));
        QCOMPARE(part<QLabel>(QStringLiteral("employeeEmpty"))->text(),
            QStringLiteral("Kein Mitarbeiter passt zu den Filtern."));
    }

    void thoseInTheHouseAppearWhenTheirStatusArrives()
    {
        // Every status answer is delayed by 300 ms, which leaves a window where the list has
        // loaded but no status has.
        _terminal->server().script(
            QStringLiteral("WTGetUserStatus"), SimScript::delayed(std::chrono::milliseconds(300)));
        openPage();
        QTRY_VERIFY(!_page->loading());
        QVERIFY(_page->statusesLoading());
        // With the present-only default and no status yet, nobody counts as present: the empty
        // view shows and the count is 0 of all.
        QCOMPARE(body()->objectName(), QStringLiteral("employeeEmpty"));
        QCOMPARE(count(), QStringLiteral("0 von %1 Mitarbeitern").arg(kStaff));
        QVERIFY(part(QStringLiteral("employeeStatusesLoading"))->isVisible());
        QCOMPARE(part<QLabel>(QStringLiteral("employeeStatusesText"))->text(),
            QStringLiteral("Anwesenheit wird geladen …"));
        QVERIFY(settled());
        // Rows appear as statuses arrive and end with everyone in the house.
        QCOMPARE(body(), table());
        QCOMPARE(table()->rowCount(), inHouse());
    }

    void oneDeliveredEmployeeIsCountedInTheSingular()
    {
        // The list holds one employee whose scripted status does not pass the default present-only
        // filter.
        const QJsonObject only{ { "user_nr", "{0A1B2C3D-0000-4000-8000-000000004711}" },
            { "username", "Anna Müller" }, { "firstname", "Anna" }, { "lastname", "Müller" },
            { "persnr", 4711 } };
        _terminal->server().script(QStringLiteral("SearchUser"),
            SimScript::answer(200, PunchTestSupport::rpcResult(QJsonArray{ only })));
        _terminal->server().script(QStringLiteral("WTGetUserStatus"),
            SimScript::answer(200,
                PunchTestSupport::rpcResult(
                    QJsonObject{ { "user_nr", only.value("user_nr") }, { "presencestate", 2 } })));
        openPage();
        QVERIFY(settled());
        // The singular noun follows the total of 1, not the shown 0.
        QCOMPARE(count(), QStringLiteral("0 von 1 Mitarbeiter"));
        QCOMPARE(part<QLabel>(QStringLiteral("employeeEmpty"))->text(),
            QStringLiteral("Kein Mitarbeiter passt zu den Filtern."));
    }

    void thePhoneLayoutShowsCards()
    {
        setAllVisible();
        // Reopens the terminal at 480 x 800, which switches the page to cards and a shorter search
        // placeholder.
        QVERIFY(_terminal->open(_terminal->baseSettings(), QSize(480, 800)));
        openPage();
        QVERIFY(settled());
        QCOMPARE(body()->objectName(), QStringLiteral("employeeCards"));
        QCOMPARE(part<QLineEdit>(QStringLiteral("employeeSearch"))->placeholderText(),
            QStringLiteral("Name oder Nummer"));
        // Cards are named after the staff number.
        QWidget *card = part(QStringLiteral("employeeCard_4711"));
        QVERIFY(card);
        QVERIFY(card->findChild<PresenceBadge *>());
        bool balance = false;
        // Some label on the card must start with "Saldo ".
        for (const QLabel *line : card->findChildren<QLabel *>())
            balance = balance || line->text().startsWith(QStringLiteral("Saldo "));
        QVERIFY(balance);
    }

    void eachFilter()
    {
        setAllVisible();
        openPage();
        QVERIFY(settled());
        QCOMPARE(table()->rowCount(), kStaff);
        // The list requests so far, used below to tell refiltering from reloading.
        const int before
            = int(_terminal->server().requestsFor(QStringLiteral("SearchUser")).size());

        // In the house only: filtered again, not loaded again.
        QTest::mouseClick(part(QStringLiteral("employeePresentOnly")), Qt::LeftButton);
        // Present-only is applied to the loaded roster: the rows change but no new SearchUser
        // request goes out.
        QCOMPARE(table()->rowCount(), inHouse());
        QCOMPARE(_terminal->server().requestsFor(QStringLiteral("SearchUser")).size(), before);
        QTest::mouseClick(part(QStringLiteral("employeePresentOnly")), Qt::LeftButton);

        // Without time tracking too: the administrator's account comes along.
        QTest::mouseClick(part(QStringLiteral("employeeWorktimeOnly")), Qt::LeftButton);
        // Changing the worktime filter reloads from the server, and while it loads the filter
        // controls and reload are disabled.
        QVERIFY(_page->loading());
        QVERIFY(!part(QStringLiteral("employeeWorktimeOnly"))->isEnabled());
        QVERIFY(!part(QStringLiteral("employeeVisibility"))->isEnabled());
        QVERIFY(!part(QStringLiteral("employeeReload"))->isEnabled());
        QVERIFY(settled());
        QCOMPARE(table()->rowCount(), kStaff + 1);
        const QList<SimRequest> searches
            = _terminal->server().requestsFor(QStringLiteral("SearchUser"));
        QCOMPARE(searches.size(), before + 1);
        // The request body carries the flag as isWorktime false.
        QVERIFY(searches.last().body.contains("\"isWorktime\":false"));

        // The visibilities, in their order.
        auto *visibility = part<QComboBox>(QStringLiteral("employeeVisibility"));
        QCOMPARE(visibility->count(), 3);
        QCOMPARE(visibility->itemText(0), QStringLiteral("Nur eigenes Konto"));
        QCOMPARE(visibility->itemText(1), QStringLiteral("Eigene Arbeitsgruppe"));
        QCOMPARE(visibility->itemText(2), QStringLiteral("Alle Mitarbeiter"));
        // Index 2 is current because the stored filter says so.
        QCOMPARE(visibility->currentIndex(), 2);
        // Restores the worktime filter before the visibility changes, so the counts below compare
        // with kSalesStaff.
        QTest::mouseClick(part(QStringLiteral("employeeWorktimeOnly")), Qt::LeftButton);
        QVERIFY(settled());
        visibility->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, the signal the page reacts to as a user choice,
        // so the test emits it itself.
        Q_EMIT visibility->activated(1);
        QVERIFY(settled());
        QCOMPARE(table()->rowCount(), kSalesStaff);
        // Visibility index 1 goes to the server as avisibility 1.
        QVERIFY(_terminal->server()
                    .requestsFor(QStringLiteral("SearchUser"))
                    .last()
                    .body.contains("\"avisibility\":1"));
        // Its own account is the only one the service account sees, and it is never listed.
        visibility->setCurrentIndex(0);
        Q_EMIT visibility->activated(0);
        QVERIFY(settled());
        // The server delivered nobody. That case has its own empty message and a 0 of 0 count,
        // unlike a filter that matches nobody.
        QCOMPARE(body()->objectName(), QStringLiteral("employeeEmpty"));
        QCOMPARE(part<QLabel>(QStringLiteral("employeeEmpty"))->text(),
            QStringLiteral("Der Server hat keine Mitarbeiter geliefert."));
        QCOMPARE(count(), QStringLiteral("0 von 0 Mitarbeitern"));
    }

    void sortingByTappingTheHeaders()
    {
        setAllVisible();
        openPage();
        QVERIFY(settled());
        QList<int> ascending = shownNumbers();
        // The default order is ascending by staff number.
        QVERIFY(std::is_sorted(ascending.cbegin(), ascending.cend()));
        QHeaderView *header = table()->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), int(EmployeeTable::number));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        // A first tap on a new column sorts it ascending, as the name tap below shows, so two taps
        // leave overtime descending.
        tapHeader(EmployeeTable::overtime);
        tapHeader(EmployeeTable::overtime);
        QCOMPARE(header->sortIndicatorSection(), int(EmployeeTable::overtime));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QList<double> balances;
        // Balances in row order, looked up in the roster by staff number; read backwards they must
        // be ascending.
        for (const int persnr : shownNumbers()) {
            for (const EmployeeSummary &employee : _page->roster().employees()) {
                if (employee.persnr() == persnr)
                    balances.append(_page->roster().status(employee.userNr())->overtimeHours());
            }
        }
        QVERIFY(std::is_sorted(balances.crbegin(), balances.crend()));

        tapHeader(EmployeeTable::name);
        QCOMPARE(header->sortIndicatorSection(), int(EmployeeTable::name));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QStringList names;
        for (int row = 0; row < table()->rowCount(); ++row)
            names.append(table()->item(row, EmployeeTable::name)->text().toLower());
        QVERIFY(std::is_sorted(names.cbegin(), names.cend()));

        // "Heute" cannot be sorted by: the order and its arrow stay.
        tapHeader(EmployeeTable::today);
        QCOMPARE(header->sortIndicatorSection(), int(EmployeeTable::name));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void theFilterIsRememberedAcrossOpenings()
    {
        openPage();
        QVERIFY(settled());
        // Starts from the stored default, then turns off both toggles and picks the work group.
        QTest::mouseClick(part(QStringLiteral("employeePresentOnly")), Qt::LeftButton);
        QTest::mouseClick(part(QStringLiteral("employeeWorktimeOnly")), Qt::LeftButton);
        QVERIFY(settled());
        auto *visibility = part<QComboBox>(QStringLiteral("employeeVisibility"));
        visibility->setCurrentIndex(1);
        Q_EMIT visibility->activated(1);
        QVERIFY(settled());
        closePage();

        openPage();
        // The reopened page takes all three settings back before loading, and its first request
        // already uses the work group.
        QCOMPARE(_page->filter(), EmployeeFilter(EmployeeVisibility::workgroup, false, false));
        QCOMPARE(part<QComboBox>(QStringLiteral("employeeVisibility"))->currentIndex(), 1);
        QVERIFY(!part<QPushButton>(QStringLiteral("employeeWorktimeOnly"))->isChecked());
        QVERIFY(!part<QPushButton>(QStringLiteral("employeePresentOnly"))->isChecked());
        QVERIFY(settled());
        QVERIFY(_terminal->server()
                    .requestsFor(QStringLiteral("SearchUser"))
                    .last()
                    .body.contains("\"avisibility\":1"));
    }

    void anUnreadableStoredFilterFallsBackToTheDefault()
    {
        {
            // Writes a non-numeric visibility straight into the preferences. The block scope ends
            // the settings object's life before the page reads them.
            const auto preferences = AppPaths::openPreferences();
            preferences->setValue(EmployeeFilterStore::visibilityKey(), QStringLiteral("alle"));
            preferences->setValue(EmployeeFilterStore::presentOnlyKey(), false);
        }
        // The page must log exactly this warning; ignoreMessage fails the test if it is not
        // printed.
        QTest::ignoreMessage(QtWarningMsg,
            "Filter der Mitarbeiterliste nicht lesbar: employee_filter_visibility ist keine Zahl");
        openPage();
        // The whole filter falls back, not just the unreadable visibility: the stored present-only
        // false is ignored too.
        QCOMPARE(_page->filter(), EmployeeFilter());
        QVERIFY(part<QPushButton>(QStringLiteral("employeePresentOnly"))->isChecked());
        QVERIFY(settled());
        QCOMPARE(table()->rowCount(), inHouse());
    }

    void aServerErrorShowsItsTextAndThePageStaysUsable()
    {
        setAllVisible();
        // once(): only the first list request fails with 500, so the retry gets the normal answer.
        _terminal->server().script(
            QStringLiteral("SearchUser"), SimScript::answer(500, "kaputt").once());
        openPage();
        QVERIFY(settled());
        // The error label sits inside the body's current page, so its parent is compared.
        QCOMPARE(body(), part(QStringLiteral("employeeError"))->parentWidget());
        QCOMPARE(part<QLabel>(QStringLiteral("employeeError"))->text(), kServerError);
        QVERIFY(part(QStringLiteral("employeeReload"))->isEnabled());
        QVERIFY(part(QStringLiteral("employeeVisibility"))->isEnabled());
        // A failed list sends no status requests.
        QCOMPARE(_terminal->server().requestsFor(QStringLiteral("WTGetUserStatus")).size(), 0);

        QTest::mouseClick(part(QStringLiteral("employeeRetry")), Qt::LeftButton);
        QVERIFY(settled());
        QCOMPARE(table()->rowCount(), kStaff);
        QCOMPARE(body(), table());
    }

    void failedStatusLoadsOnlyLeaveGaps()
    {
        setAllVisible();
        // only(2): the first two status requests fail and the rest are answered.
        _terminal->server().script(
            QStringLiteral("WTGetUserStatus"), SimScript::answer(500, "kaputt").only(2));
        openPage();
        QVERIFY(settled());
        QCOMPARE(table()->rowCount(), kStaff);
        int waiting = 0;
        for (int row = 0; row < table()->rowCount(); ++row) {
            // Rows whose status failed keep a "…" text item in the status cell instead of a badge
            // widget; exactly the two failures remain so.
            if (table()->item(row, EmployeeTable::status)
                && table()->item(row, EmployeeTable::status)->text() == QStringLiteral("…"))
                ++waiting;
        }
        QCOMPARE(waiting, 2);
    }

    void leavingStopsTheStatusLoads()
    {
        setAllVisible();
        SimScript slow = SimScript::delayed(std::chrono::milliseconds(400));
        // Each status answer is held for 400 ms, so the loader reaches its cap of parallel
        // requests and waits.
        _terminal->server().script(QStringLiteral("WTGetUserStatus"), slow);
        openPage();
        QTRY_VERIFY_WITH_TIMEOUT(
            _terminal->server().requestsFor(QStringLiteral("WTGetUserStatus")).size()
                == EmployeeStatusLoader::maximumInFlight,
            10000);
        _page->reject();
        // In 1.5 s the first answers return. The count must stay at the cap, so no further
        // requests went out after reject.
        QTest::qWait(1500);
        QCOMPARE(_terminal->server().requestsFor(QStringLiteral("WTGetUserStatus")).size(),
            EmployeeStatusLoader::maximumInFlight);
    }

    void noBadgeWritingWithoutAWritingReader()
    {
        openPage();
        QVERIFY(settled());
        // No reader on this machine: the terminal's NFC service cannot write.
        QTest::qWait(300);
        QVERIFY(!_page->writable());
        QCOMPARE(table()->columnCount(), 7);
        QVERIFY(
            _page->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^writeBadge_")))
                .isEmpty());
    }

    void reachedFromTheSettingsPage()
    {
        auto *settings = new SettingsPage(&_terminal->page(), _terminal->services());
        settings->open();
        auto *show = settings->findChild<QPushButton *>(QStringLiteral("showEmployees"));
        QVERIFY(show);
        QCOMPARE(show->text(), QStringLiteral("Anzeigen"));
        QTest::mouseClick(show, Qt::LeftButton);
        // The list page is created as a child of the settings page by the click. The assignment
        // fills _page for the checks and for cleanup.
        QTRY_VERIFY((_page = settings->findChild<EmployeeListPage *>()) != nullptr);
        // Inside the settings page's window, over all of it, in its theme.
        QVERIFY(_page->isVisible());
        QVERIFY(!_page->isWindow());
        // The list's geometry equals the settings page's rect, so it covers all of it.
        QCOMPARE(_page->geometry(), settings->rect());
        QVERIFY(settled());
        QVERIFY(table()->rowCount() > 0);
        // Escape leaves the list, not the settings page.
        QTest::keyClick(part(QStringLiteral("employeeSearch")), Qt::Key_Escape);
        // Escape deletes the list page, and the QPointer turns null, while the settings page stays
        // open.
        QTRY_VERIFY(!_page);
        QVERIFY(settings->isVisible());
        settings->reject();
        delete settings;
    }

    void anInvalidShownFieldKeepsTheListClosed()
    {
        auto *settings = new SettingsPage(&_terminal->page(), _terminal->services());
        settings->open();
        auto *interval = settings->findChild<QLineEdit *>(QStringLiteral("checkIntervalField"));
        QVERIFY(interval);
        interval->clear();
        // A 5 is below the allowed range of 10 to 3600 seconds, so the button must not open the
        // list.
        QTest::keyClicks(interval, QStringLiteral("5"));
        QTest::mouseClick(
            settings->findChild<QPushButton *>(QStringLiteral("showEmployees")), Qt::LeftButton);
        QTest::qWait(300);
        QVERIFY(!settings->findChild<EmployeeListPage *>());
        QCOMPARE(settings->findChild<QLabel *>(QStringLiteral("checkIntervalError"))->text(),
            QStringLiteral("Bitte 10 bis 3600 Sekunden angeben."));
        // Nothing was stored either.
        QCOMPARE(_terminal->settings().current().connectionCheckSeconds(),
            _terminal->baseSettings().connectionCheckSeconds());
        settings->reject();
        delete settings;
    }
};

QTEST_MAIN(TestEmployeeListPage)
#include "test_employee_list_page.moc"
