/*
 * Checks the right catalogue through its static functions: the whole list and the shape of each
 * entry, lookup of an entry by GUID text, and extraction of a right number from a server message
 * together with the message built from it. Each *_data table feeds the slot of the same name,
 * which fetches its columns row by row.
 */
#include "api/userright_catalogue.h"

#include <QTest>

class TestUserrightCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueEntries();
    void rightFor_data();
    void rightFor();
    void missingRightMessage_data();
    void missingRightMessage();
};

void TestUserrightCatalogue::catalogueEntries()
{
    const QList<Userright> &all = UserrightCatalogue::all();
    // The count and the two fixed positions pin the catalogue's order, so inserting an entry
    // before index 25 fails here even if nothing else changes.
    QCOMPARE(all.size(), 28);
    QCOMPARE(all.first().key(), QStringLiteral("R_WORKTIME_CANSTARTSTOP"));
    QCOMPARE(all.at(25).description(), QStringLiteral("Knopf \"Wer ist da?\""));
    QStringList unreported;
    for (const Userright &right : all) {
        QVERIFY2(right.key().startsWith(QLatin1String("R_")), qPrintable(right.key()));
        // Every GUID must be stored in upper case and be 38 characters long: 32 hex digits, four
        // hyphens and two braces.
        QCOMPARE(right.guid(), right.guid().toUpper());
        QCOMPARE(right.guid().size(), 38);
        if (!right.reported())
            unreported << right.key();
    }
    // QCOMPARE on lists compares element by element, so the unreported keys must also keep this
    // relative order in the catalogue.
    QCOMPARE(unreported, (QStringList{ "R_WORKMODEL_VIEW", "R_HOLIDAY_VIEW" }));
}

void TestUserrightCatalogue::rightFor_data()
{
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("key");

    QTest::newRow("as listed") << "{FCCA295B-11CD-477F-B340-ED7D10AB8E2E}"
                               << "R_WORKPLACE_VIEW";
    // Surrounding whitespace and lower case still find the entry, but the next row shows the
    // braces are required: without them there is no match.
    QTest::newRow("lower case with blanks") << "  {1a75fce3-61d2-4187-9710-9c60b8bb7888}\n"
                                            << "R_HOLIDAY_VIEW";
    QTest::newRow("without braces") << "FCCA295B-11CD-477F-B340-ED7D10AB8E2E"
                                    << "";
    QTest::newRow("unknown") << "{00000000-0000-0000-0000-000000000000}"
                             << "";
}

void TestUserrightCatalogue::rightFor()
{
    QFETCH(QString, guid);
    QFETCH(QString, key);
    const std::optional<Userright> right = UserrightCatalogue::rightFor(guid);
    // An empty expected key stands for std::nullopt, so this table relies on no catalogue entry
    // having an empty key.
    QCOMPARE(right ? right->key() : QString(), key);
}

void TestUserrightCatalogue::missingRightMessage_data()
{
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");

    // The extracted number keeps the case it had in the text, while the message still names the
    // catalogue entry, so matching ignores case but extraction does not normalise.
    QTest::newRow("catalogue right in lower case")
        << "Zugriff verweigert (right_nr: {a5412a21-7d1c-4918-8225-0ff0b05655a9})"
        << "{a5412a21-7d1c-4918-8225-0ff0b05655a9}"
        << "Dem Systemkonto des Terminals fehlt das Recht, Kommt, Geht und Pause buchen. Ein "
           "Administrator muss \"R_WORKTIME_CANSTARTSTOP\" freigeben.";
    // Only the first number is taken, and the blank after the colon is optional.
    QTest::newRow("without blank, first of two")
        << "right_nr:{44E3EF10-9BB9-48B5-A217-EA47D814AC9F} right_nr: "
           "{FCCA295B-11CD-477F-B340-ED7D10AB8E2E}"
        << "{44E3EF10-9BB9-48B5-A217-EA47D814AC9F}"
        << "Dem Systemkonto des Terminals fehlt das Recht, Überstundensaldo im Zeitkonto. Ein "
           "Administrator muss \"R_OVERTIME_VIEW\" freigeben.";
    // An unknown right still gives a message, quoting the number exactly as it stood, instead of
    // nothing.
    QTest::newRow("unknown right as it stood") << "right_nr: {12345678-90ab-CDEF-1234-567890ABCDEF}"
                                               << "{12345678-90ab-CDEF-1234-567890ABCDEF}"
                                               << "Dem Systemkonto des Terminals fehlt ein Recht "
                                                  "({12345678-90ab-CDEF-1234-567890ABCDEF}). "
                                                  "Bitte den Administrator verständigen.";
    QTest::newRow("no right number") << "Keine offene Stempelung"
                                     << ""
                                     << "";
    // A brace pair without a full GUID is not taken as a number, and then no message is built
    // either.
    QTest::newRow("number too short") << "right_nr: {A5412A21-7D1C}"
                                      << ""
                                      << "";
}

void TestUserrightCatalogue::missingRightMessage()
{
    QFETCH(QString, serverText);
    QFETCH(QString, number);
    QFETCH(QString, message);
    // value_or(QString()) turns nullopt into the empty string the table uses for "none".
    QCOMPARE(UserrightCatalogue::rightNrFromServerMessage(serverText).value_or(QString()), number);
    QCOMPARE(UserrightCatalogue::missingRightMessage(serverText).value_or(QString()), message);
}

QTEST_GUILESS_MAIN(TestUserrightCatalogue)
#include "tst_userright_catalogue.moc"
