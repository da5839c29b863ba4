/*
 * Checks that AdminMenu::ask answers with the entry that was tapped: settings or exit as a choice,
 * cancel or a tap on the backdrop as no choice. Also checks that the settings entry exists only
 * when the caller asks for it, while the exit entry is always there.
 */
#include "dialog_screen.h"
#include "ui/admin/admin_menu.h"
#include "util/blocking_wait.h"

#include <QPushButton>
#include <QTest>

#include <memory>

// Registers the optional choice type, so that QTest can use it as a data column.
Q_DECLARE_METATYPE(std::optional<AdminChoice>)

class TestAdminMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _screen;

private Q_SLOTS:
    void init() { _screen = showDialogScreen(QSize(800, 600)); }
    void cleanup() { _screen.reset(); }

    void answersTheChosenEntry_data()
    {
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<QString>("tapped"); // object name, or empty for a tap outside
        QTest::addColumn<std::optional<AdminChoice>>("expected");

        QTest::newRow("settings") << true << "adminMenuSettings"
                                  << std::optional(AdminChoice::settings);
        QTest::newRow("exit") << true << "adminMenuExit" << std::optional(AdminChoice::exit);
        QTest::newRow("exit without settings")
            << false << "adminMenuExit" << std::optional(AdminChoice::exit);
        QTest::newRow("cancel") << true << "adminMenuCancel" << std::optional<AdminChoice>();
        // An empty name means a click on the backdrop at (2,2), outside the menu's buttons.
        QTest::newRow("tap outside") << true << "" << std::optional<AdminChoice>();
    }

    void answersTheChosenEntry()
    {
        QFETCH(bool, withSettings);
        QFETCH(QString, tapped);
        QFETCH(std::optional<AdminChoice>, expected);

        QCoro::Task<std::optional<AdminChoice>> asking
            = AdminMenu::ask(_screen.get(), withSettings);
        auto *menu = _screen->findChild<AdminMenu *>();
        auto *settings = menu->findChild<QPushButton *>(QStringLiteral("adminMenuSettings"));
        // Without settings the button is absent, not hidden, so findChild returns null.
        QCOMPARE(settings != nullptr, withSettings);
        if (settings)
            QCOMPARE(settings->text(), QStringLiteral("Einstellungen"));
        QCOMPARE(menu->findChild<QPushButton *>(QStringLiteral("adminMenuExit"))->text(),
            QStringLiteral("Terminal beenden"));

        if (tapped.isEmpty()) {
            QTest::mouseClick(menu->findChild<QWidget *>(QStringLiteral("overlayBackdrop")),
                Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            QTest::mouseClick(menu->findChild<QPushButton *>(tapped), Qt::LeftButton);
        }
        // The tap closes the menu, so the wait returns the answer at once.
        QCOMPARE(blockingWait(std::move(asking)), expected);
    }
};

QTEST_MAIN(TestAdminMenu)
#include "test_admin_menu.moc"
