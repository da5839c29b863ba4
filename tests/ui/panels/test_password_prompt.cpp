/*
 * Tests the password prompt against a scripted check. Checker decides how runCheck answers,
 * records every password it receives, and can hold a check until its Gate emits opened. Each test
 * shows the prompt over a fresh screen, drives it with keys and clicks, and then waits on the task
 * from PasswordPrompt::show, which yields true once a check accepts and false when the prompt is
 * cancelled. init creates a new screen and Checker before each test, and cleanup drops the screen,
 * and the prompt with it.
 */
#include "api/qv_exception.h"
#include "dialog_screen.h"
#include "ui/panels/password_prompt.h"
#include "util/blocking_wait.h"

#include <QCoroSignal>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace {

// The only password runCheck accepts; for any other password it returns kRefusal, which the prompt
// must show verbatim.
const QString kRight = QStringLiteral("geheim");
const QString kRefusal = QStringLiteral("Das Kennwort stimmt nicht. Noch 2 Versuche.");
// The message carried by the network QvException; the prompt is expected to show it unchanged.
const QString kUnreachable
    = QStringLiteral("Der Server antwortet nicht. Bitte in einem Moment erneut versuchen.");

/// Holds a running check until the test lets it go.
class Gate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // Emitting this resumes every runCheck that is currently awaiting it.
    void opened();
};

/// What the check operation does; the test reads what it was asked.
struct Checker
{
    // With none the password alone decides the result; server throws a network QvException; fault
    // throws an exception that is not a QvException.
    enum class Failure { none, server, fault };

    Failure failure = Failure::none;
    // When set, runCheck suspends after recording the password, so a test can inspect the prompt
    // while a check is still running.
    bool hold = false;
    // Passwords in the order the checks received them, including checks that later fail or are
    // held.
    QStringList asked;
    Gate gate;
};

QCoro::Task<std::optional<QString>> runCheck(std::shared_ptr<Checker> checker, QString password)
{
    // The password is recorded before any suspension or throw, so asked counts every check that
    // was started.
    checker->asked << password;
    if (checker->hold)
        co_await qCoro(&checker->gate, &Gate::opened);
    if (checker->failure == Checker::Failure::server)
        throw QvException(QvErrorKind::network, kUnreachable, QStringLiteral("timeout"));
    if (checker->failure == Checker::Failure::fault)
        throw std::runtime_error("kaputt");
    if (password == kRight)
        co_return std::nullopt;
    co_return kRefusal;
}

PasswordPrompt::CheckOperation checkWith(const std::shared_ptr<Checker> &checker)
{
    // The shared_ptr is captured by value, so every check the prompt starts uses the test's
    // Checker and keeps it alive while suspended.
    return [checker](QString password) { return runCheck(checker, std::move(password)); };
}

Employee erika()
{
    // The username given here is what the prompt's name label must show.
    return Employee::fromJson(
        QJsonObject{ { QStringLiteral("username"), QStringLiteral("Erika Muster") },
            { QStringLiteral("persnr"), 1234 } });
}

} // namespace

class TestPasswordPrompt : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _screen;
    std::shared_ptr<Checker> _checker;

    // Searches the whole screen without a name, so it finds the prompt wherever it is parented.
    PasswordPrompt *prompt() const { return _screen->findChild<PasswordPrompt *>(); }
    template <typename T>
    T *part(const char *name) const
    {
        return prompt()->findChild<T *>(QString::fromLatin1(name));
    }
    // Typing followed by Enter submits the field, so one call makes one attempt.
    void type(const QString &text) const
    {
        QTest::keyClicks(part<QLineEdit>("passwordField"), text);
        QTest::keyClick(part<QLineEdit>("passwordField"), Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        _screen = showDialogScreen(QSize(800, 600));
        _checker = std::make_shared<Checker>();
    }
    void cleanup() { _screen.reset(); }

    // Covers the prompt's initial state: visible right after show, focus in the field and hidden
    // echo. The toggle reveals the text, and a correct password makes the task yield true after
    // exactly one check.
    void acceptedPasswordAnswersTrue()
    {
        QCoro::Task<bool> asking
            = PasswordPrompt::show(_screen.get(), erika(), checkWith(_checker));
        QVERIFY(prompt()->isVisible());
        QVERIFY(prompt()->findChild<QLabel *>(QStringLiteral("passwordEmployee"))->text()
            == QStringLiteral("Erika Muster"));
        QCOMPARE(prompt()->focusWidget(), part<QLineEdit>("passwordField"));
        QCOMPARE(part<QLineEdit>("passwordField")->echoMode(), QLineEdit::Password);

        QTest::mouseClick(part<QToolButton>("passwordToggle"), Qt::LeftButton);
        QCOMPARE(part<QLineEdit>("passwordField")->echoMode(), QLineEdit::Normal);

        type(kRight);
        // blockingWait runs events until the task finishes.
        QVERIFY(blockingWait(std::move(asking)));
        QCOMPARE(_checker->asked, QStringList{ kRight });
    }

    void wrongPasswordKeepsThePromptOpen()
    {
        QCoro::Task<bool> asking
            = PasswordPrompt::show(_screen.get(), erika(), checkWith(_checker));
        type(QStringLiteral("falsch"));
        // QTRY is needed because the refusal is shown only after the check's coroutine completes
        // in the event loop.
        QTRY_COMPARE(part<QLabel>("passwordError")->text(), kRefusal);
        QVERIFY(prompt()->isVisible());
        // After a refusal the field is emptied, stays enabled and keeps focus, so the next attempt
        // can be typed at once.
        QVERIFY(part<QLineEdit>("passwordField")->text().isEmpty());
        QVERIFY(part<QLineEdit>("passwordField")->isEnabled());
        QCOMPARE(prompt()->focusWidget(), part<QLineEdit>("passwordField"));

        QTest::keyClicks(part<QLineEdit>("passwordField"), kRight);
        QTest::mouseClick(part<QPushButton>("passwordSubmit"), Qt::LeftButton);
        QVERIFY(blockingWait(std::move(asking)));
    }

    // Makes three submissions while the check is held; only the first reaches the checker, and
    // every control stays disabled until the check ends.
    void enterTwiceStartsOneCheck()
    {
        _checker->hold = true;
        QCoro::Task<bool> asking
            = PasswordPrompt::show(_screen.get(), erika(), checkWith(_checker));
        QTest::keyClicks(part<QLineEdit>("passwordField"), kRight);
        QTest::keyClick(part<QLineEdit>("passwordField"), Qt::Key_Return);
        QTest::keyClick(part<QLineEdit>("passwordField"), Qt::Key_Return);
        QTest::mouseClick(part<QPushButton>("passwordSubmit"), Qt::LeftButton);
        // Compared immediately, so the first check must already have run up to its suspension
        // inside the click handling.
        QCOMPARE(_checker->asked.size(), 1);
        QVERIFY(!part<QPushButton>("passwordSubmit")->isEnabled());
        QVERIFY(!part<QPushButton>("passwordCancel")->isEnabled());
        QVERIFY(!part<QLineEdit>("passwordField")->isEnabled());

        Q_EMIT _checker->gate.opened();
        QVERIFY(blockingWait(std::move(asking)));
        // Still one after the release, so the extra submissions were not queued and replayed.
        QCOMPARE(_checker->asked.size(), 1);
    }

    void failingCheckUnblocksThePrompt_data()
    {
        // The enum is stored as an int and converted back with Checker::Failure at the fetch.
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server failure shows its message")
            << int(Checker::Failure::server) << kUnreachable;
        QTest::newRow("other failure shows a general text")
            << int(Checker::Failure::fault)
            << QStringLiteral("Das Kennwort konnte nicht geprüft werden. Bitte erneut versuchen.");
    }

    void failingCheckUnblocksThePrompt()
    {
        QFETCH(int, failure);
        QFETCH(QString, shown);
        _checker->failure = Checker::Failure(failure);
        QCoro::Task<bool> asking
            = PasswordPrompt::show(_screen.get(), erika(), checkWith(_checker));

        // The prompt must log a warning starting with Kennwortprüfung; it is registered before
        // typing because the warning comes while the check fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kennwortprüfung")));
        type(kRight);
        QTRY_COMPARE(part<QLabel>("passwordError")->text(), shown);
        QVERIFY(part<QPushButton>("passwordSubmit")->isEnabled());
        // The submit button returns to its normal caption once the check is over.
        QCOMPARE(part<QPushButton>("passwordSubmit")->text(), QStringLiteral("Anmelden"));
        QVERIFY(part<QPushButton>("passwordCancel")->isEnabled());

        QTest::mouseClick(part<QPushButton>("passwordCancel"), Qt::LeftButton);
        // Cancelling after a failed check makes the task yield false.
        QVERIFY(!blockingWait(std::move(asking)));
    }

    void outsideTapDoesNotClose()
    {
        QCoro::Task<bool> asking
            = PasswordPrompt::show(_screen.get(), erika(), checkWith(_checker));
        // Clicks the backdrop at a point near its corner; the prompt must stay open and start no
        // check.
        QTest::mouseClick(prompt()->findChild<QWidget *>(QStringLiteral("overlayBackdrop")),
            Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(prompt()->isVisible());
        QTest::mouseClick(part<QPushButton>("passwordCancel"), Qt::LeftButton);
        QVERIFY(!blockingWait(std::move(asking)));
        QVERIFY(_checker->asked.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init and cleanup around
// every test.
QTEST_MAIN(TestPasswordPrompt)
#include "test_password_prompt.moc"
