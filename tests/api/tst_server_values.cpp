/*
 * Checks, row by row, how ServerValues turns loosely typed JSON values from the server into
 * display text, integers, doubles, truth values, local date-times, warning tag lists and GUID
 * decisions. Each check is a QtTest pair: the _data slot declares columns and adds named rows, and
 * the slot of the same name fetches one row at a time and compares the helper's result with the
 * expected column. Rows are written as raw JSON text through json(), and absent stands for a key
 * missing from an object. Each helper is therefore tried on strings, numbers, booleans, null and
 * missing values, and most helpers also on arrays and objects.
 */
#include "api/server_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

/// One JSON value written as server text, so that the tables read like the wire.
QJsonValue json(const char *text)
{
    // Wrapping the text in brackets lets a bare scalar be parsed as a one-element array, so
    // json("42") parses "[42]" and returns the number 42; text that fails to parse leaves an empty
    // array, and at(0) then yields an undefined value.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// An undefined value is what QJsonObject::value returns for a missing key, so rows using it model
// a field the server left out, as distinct from an explicit null.
const QJsonValue absent(QJsonValue::Undefined);

// Builds the expected wall-clock reading in local time; omitted time parts default to midnight,
// matching date-only server text.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

} // namespace

class TestServerValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        // Strings come back untouched, blanks included, and whole numbers lose a trailing .0, so
        // 12.0 prints as 12.
        QTest::newRow("text as is") << json("\" Anna \"") << QStringLiteral(" Anna ");
        QTest::newRow("whole number") << json("42") << QStringLiteral("42");
        QTest::newRow("whole number with point") << json("12.0") << QStringLiteral("12");
        QTest::newRow("fraction") << json("7.25") << QStringLiteral("7.25");
        QTest::newRow("negative") << json("-3") << QStringLiteral("-3");
        // Seventeen digits exceed what a double holds exactly, so this row expects the digits back
        // unchanged; formatting through a double would round the last digit.
        QTest::newRow("beyond double precision")
            << json("12345678901234567") << QStringLiteral("12345678901234567");
        QTest::newRow("true") << json("true") << QStringLiteral("true");
        QTest::newRow("false") << json("false") << QStringLiteral("false");
        // Null, missing, array and object values have no text form and give a null QString.
        QTest::newRow("null") << json("null") << QString();
        QTest::newRow("absent") << absent << QString();
        QTest::newRow("array") << json("[1,2]") << QString();
        QTest::newRow("object") << json("{\"a\":1}") << QString();
    }
    void text()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(ServerValues::text(value), expected);
    }

    void toInt_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        // Numbers truncate towards zero, so 12.9 gives 12 and -12.9 gives -12, while text must be
        // a plain decimal integer after trimming blanks.
        QTest::newRow("number") << json("12") << 12;
        QTest::newRow("fraction truncated") << json("12.9") << 12;
        QTest::newRow("negative fraction towards zero") << json("-12.9") << -12;
        QTest::newRow("text") << json("\"12\"") << 12;
        QTest::newRow("text with blanks") << json("\" 12 \"") << 12;
        QTest::newRow("negative text") << json("\"-5\"") << -5;
        // Text is not read as a floating number first, so "12.9" fails as an integer and gives 0
        // even though the number 12.9 gives 12.
        QTest::newRow("text with fraction") << json("\"12.9\"") << 0;
        QTest::newRow("hex text") << json("\"0x10\"") << 0;
        QTest::newRow("words") << json("\"zwölf\"") << 0;
        QTest::newRow("empty text") << json("\"\"") << 0;
        QTest::newRow("null") << json("null") << 0;
        QTest::newRow("absent") << absent << 0;
        QTest::newRow("true") << json("true") << 0;
        QTest::newRow("array") << json("[12]") << 0;
        // Values outside int range give 0 instead of a clamped value; 1e20 lies far above the int
        // maximum of 2147483647.
        QTest::newRow("number beyond int") << json("1e20") << 0;
        QTest::newRow("whole number beyond int") << json("4294967296") << 0;
        QTest::newRow("text beyond int") << json("\"99999999999\"") << 0;
    }
    void toInt()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        QCOMPARE(ServerValues::toInt(value), expected);
    }

    void toDouble_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");
        // Text is read with a dot as decimal separator and must hold the number alone; a comma, a
        // unit suffix and the words inf and nan all fall back to 0.0, so no infinity or NaN comes
        // out of text.
        QTest::newRow("number") << json("7.5") << 7.5;
        QTest::newRow("whole number") << json("8") << 8.0;
        QTest::newRow("text") << json("\"7.5\"") << 7.5;
        QTest::newRow("negative text") << json("\"-1.25\"") << -1.25;
        QTest::newRow("decimal comma") << json("\"7,5\"") << 0.0;
        QTest::newRow("unit") << json("\"7.5h\"") << 0.0;
        QTest::newRow("infinity text") << json("\"inf\"") << 0.0;
        QTest::newRow("nan text") << json("\"nan\"") << 0.0;
        QTest::newRow("null") << json("null") << 0.0;
        QTest::newRow("absent") << absent << 0.0;
        QTest::newRow("true") << json("true") << 0.0;
        QTest::newRow("object") << json("{}") << 0.0;
    }
    void toDouble()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        QCOMPARE(ServerValues::toDouble(value), expected);
    }

    void isTrue_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("expected");
        // Only the JSON literal true counts; the number 1 and the string "true" both read as
        // false.
        QTest::newRow("true") << json("true") << true;
        QTest::newRow("false") << json("false") << false;
        QTest::newRow("one") << json("1") << false;
        QTest::newRow("text true") << json("\"true\"") << false;
        QTest::newRow("null") << json("null") << false;
        QTest::newRow("absent") << absent << false;
    }
    void isTrue()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, expected);
        QCOMPARE(ServerValues::isTrue(value), expected);
    }

    void parseServerDateTime_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("expected"); // invalid: none

        // Every accepted form must give the same wall clock, 08:15 on 31 March 2024 in local time:
        // offsets, Z, missing seconds, a blank instead of T and surrounding blanks change nothing.
        const QDateTime quarterPastEight = local(2024, 3, 31, 8, 15);
        QTest::newRow("plain") << json("\"2024-03-31T08:15:00\"") << quarterPastEight;
        // The +02:00 offset is dropped rather than converted, so the reading stays 08:15 instead
        // of shifting by two hours.
        QTest::newRow("offset not applied")
            << json("\"2024-03-31T08:15:00+02:00\"") << quarterPastEight;
        QTest::newRow("offset without colon")
            << json("\"2024-03-31T08:15:00-0530\"") << quarterPastEight;
        QTest::newRow("Z not applied") << json("\"2024-03-31T08:15:00Z\"") << quarterPastEight;
        QTest::newRow("short offset not applied")
            << json("\"2024-03-31T08:15:00+02\"") << quarterPastEight;
        QTest::newRow("without seconds") << json("\"2024-03-31T08:15\"") << quarterPastEight;
        QTest::newRow("blank separator") << json("\"2024-03-31 08:15:00\"") << quarterPastEight;
        QTest::newRow("surrounding blanks")
            << json("\" 2024-03-31T08:15:00 \"") << quarterPastEight;
        // Seven fraction digits are cut to milliseconds, so .5000000 gives 500 ms, and the
        // trailing Z is ignored as in the other rows.
        QTest::newRow("long fraction")
            << json("\"2024-03-31T08:15:00.5000000Z\"")
            << QDateTime(QDate(2024, 3, 31), QTime(8, 15, 0, 500), Qt::LocalTime);
        // A date without a time reads as midnight of that day.
        QTest::newRow("date alone") << json("\"2024-03-31\"") << local(2024, 3, 31);
        QTest::newRow("empty") << json("\"\"") << QDateTime();
        QTest::newRow("only Z") << json("\"Z\"") << QDateTime();
        QTest::newRow("number") << json("17") << QDateTime();
        QTest::newRow("null") << json("null") << QDateTime();
        QTest::newRow("absent") << absent << QDateTime();
        QTest::newRow("no date") << json("\"gestern\"") << QDateTime();
        // 30 February does not exist and is rejected instead of rolling over into March.
        QTest::newRow("impossible day") << json("\"2024-02-30T08:00:00\"") << QDateTime();
        QTest::newRow("letters in the year") << json("\"2O24-03-31T08:15:00\"") << QDateTime();
        // 24:00 is accepted and becomes midnight of the next day, 1 April.
        QTest::newRow("end of day") << json("\"2024-03-31T24:00:00\"") << local(2024, 4, 1);
        // Day-first notation with dots is not accepted and gives no value.
        QTest::newRow("German notation") << json("\"31.03.2024 08:15\"") << QDateTime();
    }
    void parseServerDateTime()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = ServerValues::parseServerDateTime(value);
        // An invalid expected QDateTime marks rows where parsing must fail, so whether a result
        // exists is compared with that validity first.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            // Spec, date and time are compared separately because QDateTime equality compares
            // instants, which could also pass for a reading in another zone that lands on the same
            // moment.
            QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
            QCOMPARE(parsed->date(), expected.date());
            QCOMPARE(parsed->time(), expected.time());
        }
    }

    void parseWarningTags_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QList<int>>("expected");
        // Tags are split on semicolons, segments are trimmed, and any segment that is not a whole
        // number is skipped; order and duplicates survive, so "15; 8;x;;3" gives 15, 8, 3.
        QTest::newRow("junk between") << json("\"15; 8;x;;3\"") << QList<int>{ 15, 8, 3 };
        QTest::newRow("duplicates kept") << json("\"3;3\"") << QList<int>{ 3, 3 };
        QTest::newRow("fractions skipped") << json("\"1.5;2\"") << QList<int>{ 2 };
        // A bare number becomes one tag, while a JSON array is not read at all and gives an empty
        // list.
        QTest::newRow("number") << json("9") << QList<int>{ 9 };
        QTest::newRow("empty") << json("\"\"") << QList<int>{};
        QTest::newRow("null") << json("null") << QList<int>{};
        QTest::newRow("absent") << absent << QList<int>{};
        QTest::newRow("array") << json("[8,14]") << QList<int>{};
        QTest::newRow("true") << json("true") << QList<int>{};
    }
    void parseWarningTags()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QList<int>, expected);
        QCOMPARE(ServerValues::parseWarningTags(value), expected);
    }

    void warningTags_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QString>("label");
        // Each known tag has a fixed label and critical flag; these rows pin a sample of them.
        QTest::newRow("0") << 0 << true << QStringLiteral("Kernzeitanfang");
        QTest::newRow("8") << 8 << false << QStringLiteral("Arbeitet am Feiertag");
        QTest::newRow("12") << 12 << true << QStringLiteral("Maximale Pause überschritten");
        QTest::newRow("14") << 14 << false << QStringLiteral("Feiertag");
        QTest::newRow("15") << 15 << true << QStringLiteral("Nicht ausgestempelt");
        QTest::newRow("19") << 19 << false << QStringLiteral("Zuschlag Spätarbeit");
        QTest::newRow("20") << 20 << false << QStringLiteral("Zuschlag Feiertag/Wochenende");
        QTest::newRow("22") << 22 << false << QStringLiteral("Arbeitet an Urlaubstag");
        QTest::newRow("23") << 23 << true << QStringLiteral("Krank AU wird nachgeliefert");
        // Tags without a known entry are treated as critical and labelled with their number, so 24
        // reads "Hinweis 24" and -1 reads "Hinweis -1".
        QTest::newRow("unknown") << 24 << true << QStringLiteral("Hinweis 24");
        QTest::newRow("negative") << -1 << true << QStringLiteral("Hinweis -1");
    }
    void warningTags()
    {
        QFETCH(int, tag);
        QFETCH(bool, critical);
        QFETCH(QString, label);
        QCOMPARE(ServerValues::isWarningTagCritical(tag), critical);
        QCOMPARE(ServerValues::warningTagLabel(tag), label);
    }

    void isEmptyGuid_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<bool>("expected");
        // The null string counts as empty, as does the all-ones value, but only in its braced
        // form; the unbraced form and the all-zeros value do not.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("all ones") << QStringLiteral("{11111111-1111-1111-1111-111111111111}")
                                  << true;
        QTest::newRow("real") << QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}") << false;
        QTest::newRow("all ones without braces")
            << QStringLiteral("11111111-1111-1111-1111-111111111111") << false;
        QTest::newRow("all zeros")
            << QStringLiteral("{00000000-0000-0000-0000-000000000000}") << false;
    }
    void isEmptyGuid()
    {
        QFETCH(QString, guid);
        QFETCH(bool, expected);
        QCOMPARE(ServerValues::isEmptyGuid(guid), expected);
    }

    void sameGuid_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("expected");
        const QString upper = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        QTest::newRow("same") << upper << upper << true;
        // Comparison ignores letter case but not braces: mid(1, 36) drops the first and last of
        // the 38 characters, and that form no longer matches.
        QTest::newRow("other case") << upper << upper.toLower() << true;
        QTest::newRow("other number")
            << upper << QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FE}") << false;
        QTest::newRow("without braces") << upper << upper.mid(1, 36) << false;
    }
    void sameGuid()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, expected);
        QCOMPARE(ServerValues::sameGuid(a, b), expected);
    }
};

// Runs the tests under a core application without a GUI; the moc include below is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestServerValues)
#include "tst_server_values.moc"
