/*
 * Checks how ChangePinDialog validates a new PIN. The PIN is typed into two password fields and
 * submitted by Return or the save button. A valid PIN is answered; otherwise the dialog stays open
 * with an error line until cancel answers nothing.
 */
#include "dialog_screen.h"
#include "ui/admin/change_pin_dialog.h"
#include "util/blocking_wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestChangePinDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _screen;

private Q_SLOTS:
    void init() { _screen = showDialogScreen(QSize(800, 600)); }
    void cleanup() { _screen.reset(); }

    void checksTheNewPin_data()
    {
        QTest::addColumn<QString>("typedPin");
        QTest::addColumn<QString>("typedRepeat");
        QTest::addColumn<QString>("error"); // empty: the dialog answers the PIN

        // Accepted lengths run from 4 to 12 digits, and 12 matches the number of digits the admin
        // gate's pad takes.
        QTest::newRow("three digits") << "123"
                                      << "123"
                                      << "Die PIN muss mindestens 4 Ziffern haben.";
        QTest::newRow("different entries") << "1234"
                                           << "1235"
                                           << "Die beiden Eingaben stimmen nicht überein.";
        QTest::newRow("thirteen digits")
            << "1234567890123"
            << "1234567890123"
            << "Die PIN darf höchstens 12 Ziffern haben, mehr lassen sich an der PIN-Abfrage "
               "nicht eingeben.";
        QTest::newRow("four digits") << "0815"
                                     << "0815"
                                     << "";
        QTest::newRow("twelve digits") << "123456789012"
                                       << "123456789012"
                                       << "";
        // The field drops the letter, so "12a34" becomes "1234" and matches the repeat.
        QTest::newRow("letters are not taken") << "12a34"
                                               << "1234"
                                               << "";
    }

    void checksTheNewPin()
    {
        QFETCH(QString, typedPin);
        QFETCH(QString, typedRepeat);
        QFETCH(QString, error);

        QCoro::Task<std::optional<QString>> asking = ChangePinDialog::ask(_screen.get());
        auto *dialog = _screen->findChild<ChangePinDialog *>();
        auto *pin = dialog->findChild<QLineEdit *>(QStringLiteral("newPinField"));
        auto *repeat = dialog->findChild<QLineEdit *>(QStringLiteral("repeatPinField"));
        // Focus starts in the first field, so typing goes there without a click.
        QCOMPARE(dialog->focusWidget(), pin);
        QCOMPARE(pin->echoMode(), QLineEdit::Password);
        QTest::keyClicks(pin, typedPin);
        QTest::keyClicks(repeat, typedRepeat);
        // Return in the repeat field submits the form.
        QTest::keyClick(repeat, Qt::Key_Return);

        if (error.isEmpty()) {
            // The answer is compared with the repeat entry, which equals the first field's
            // filtered content in every accepted row.
            QCOMPARE(blockingWait(std::move(asking)), std::optional(typedRepeat));
            return;
        }
        auto *shown = dialog->findChild<QLabel *>(QStringLiteral("changePinError"));
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), error);
        // An error keeps the dialog open, so the task is still waiting and only cancel ends it.
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(
            dialog->findChild<QPushButton *>(QStringLiteral("changePinCancel")), Qt::LeftButton);
        // Cancel answers an empty optional, not an empty PIN.
        QCOMPARE(blockingWait(std::move(asking)), std::optional<QString>());
    }

    void saveButtonSubmits()
    {
        QCoro::Task<std::optional<QString>> asking = ChangePinDialog::ask(_screen.get());
        auto *dialog = _screen->findChild<ChangePinDialog *>();
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("newPinField")), "4711");
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("repeatPinField")), "4711");
        QTest::mouseClick(
            dialog->findChild<QPushButton *>(QStringLiteral("changePinSave")), Qt::LeftButton);
        // The save button submits in the same way Return does.
        QCOMPARE(blockingWait(std::move(asking)), std::optional(QStringLiteral("4711")));
    }
};

QTEST_MAIN(TestChangePinDialog)
#include "test_change_pin_dialog.moc"
