/*
 * Checks how a QvException combines its message and optional detail into one text: the message
 * alone when the detail is empty, otherwise the detail appended in parentheses. It also checks
 * that what() gives the same text when the exception is caught as a std::exception.
 */
#include "api/qv_exception.h"

#include <QTest>

class TestQvException : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForms_data();
    void textForms();
};

void TestQvException::textForms_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("text");

    QTest::newRow("without detail") << ""
                                    << "Der Server hat unerwartet geantwortet.";
    QTest::newRow("with detail")
        << "RPC WTPunchIn: HTTP 500"
        << "Der Server hat unerwartet geantwortet. (RPC WTPunchIn: HTTP 500)";
    // The %1 and the non-ASCII letter must come out unchanged, including through the UTF-8 round
    // trip of what().
    QTest::newRow("detail with placeholders") << "%1 ü"
                                              << "Der Server hat unerwartet geantwortet. (%1 ü)";
}

void TestQvException::textForms()
{
    QFETCH(QString, detail);
    QFETCH(QString, text);
    const QvException error(
        QvErrorKind::server, QStringLiteral("Der Server hat unerwartet geantwortet."), detail);
    QCOMPARE(error.hasDetail(), !detail.isEmpty());
    QCOMPARE(error.text(), text);

    // Caught as a standard exception, as the detached-task hook does.
    try {
        throw error;
    } catch (const std::exception &caught) {
        QCOMPARE(QString::fromUtf8(caught.what()), text);
    }
}

QTEST_GUILESS_MAIN(TestQvException)
#include "tst_qv_exception.moc"
