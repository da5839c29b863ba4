/*
 * Checks RightsReport::from, which compares a set of granted right numbers against
 * UserrightCatalogue and reports the missing demanded rights, the unreported rights, the
 * administrator flag and a German summary. Helpers translate between 1-based catalogue positions
 * and the guid strings used as numbers, so each data row can be written as a list of positions.
 */
#include "api/rights_report.h"
#include "api/userright_catalogue.h"

#include <QTest>

namespace {

/// The numbers of the catalogue entries at the given positions (1-based, as listed).
QSet<QString> numbersOf(const QList<int> &positions)
{
    QSet<QString> numbers;
    for (int position : positions)
        numbers.insert(UserrightCatalogue::all().at(position - 1).guid());
    return numbers;
}

// Every position from 1 to 28 except those in left; this assumes the catalogue lists 28 entries.
QList<int> allBut(const QList<int> &left)
{
    QList<int> positions;
    for (int position = 1; position <= 28; ++position) {
        if (!left.contains(position))
            positions << position;
    }
    return positions;
}

// Maps rights back to 1-based catalogue positions; a right not in the catalogue would give 0,
// because indexOf returns -1.
QList<int> positionsOf(const QList<Userright> &rights)
{
    QList<int> positions;
    for (const Userright &right : rights)
        positions << static_cast<int>(UserrightCatalogue::all().indexOf(right)) + 1;
    return positions;
}

} // namespace

class TestRightsReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void from_data();
    void from();
    void grantedNumbersAreNormalised();
};

void TestRightsReport::from_data()
{
    QTest::addColumn<QSet<QString>>("granted");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QString>("summary");

    // The 20 positions the report requires. Positions 11, 12, 16, 17, 21, 22, 27 and 28 are not
    // among them, so lacking any of these still leaves the report complete.
    const QList<int> demanded{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 18, 19, 20, 23, 24, 25,
        26 };
    QTest::newRow("nothing granted") << QSet<QString>() << false << demanded << "20 Rechte fehlen.";
    // Administrator status does not make up for missing rights: the same 20 are still listed.
    QTest::newRow("nothing granted, administrator")
        << QSet<QString>() << true << demanded << "20 Rechte fehlen.";
    QTest::newRow("only a supervision right lacking")
        << numbersOf(allBut({ 12 })) << false << QList<int>() << "Alle nötigen Rechte vorhanden.";
    QTest::newRow("supervision and unreported rights lacking")
        << numbersOf(demanded) << false << QList<int>() << "Alle nötigen Rechte vorhanden.";
    QTest::newRow("complete, administrator")
        << numbersOf(demanded) << true << QList<int>()
        << "Alle nötigen Rechte vorhanden — das Konto ist allerdings Administrator und hat damit "
           "ohnehin alle.";
    QTest::newRow("one missing") << numbersOf(allBut({ 24 })) << false << QList<int>{ 24 }
                                 << "Ein Recht fehlt: R_WORKPLACE_VIEW (Arbeitsplatzliste in den "
                                    "Einstellungen)";
    // The expected list is 3 then 26, so missing rights come out in catalogue order.
    QTest::newRow("two missing in catalogue order")
        << numbersOf(allBut({ 26, 3 })) << false << QList<int>{ 3, 26 } << "2 Rechte fehlen.";
}

void TestRightsReport::from()
{
    QFETCH(QSet<QString>, granted);
    QFETCH(bool, isAdmin);
    QFETCH(QList<int>, missing);
    QFETCH(QString, summary);

    const RightsReport report = RightsReport::from(granted, isAdmin);
    QCOMPARE(positionsOf(report.missing()), missing);
    // Positions 27 and 28 are unreported in every row, whatever was granted.
    QCOMPARE(positionsOf(report.unreported()), (QList<int>{ 27, 28 }));
    QCOMPARE(report.isAdmin(), isAdmin);
    QCOMPARE(report.isComplete(), missing.isEmpty());
    QCOMPARE(report.summary(), summary);
}

void TestRightsReport::grantedNumbersAreNormalised()
{
    QSet<QString> granted;
    for (const QString &number : numbersOf(allBut({})))
        granted.insert(QStringLiteral(" %1\t").arg(number.toLower()));
    QVERIFY(RightsReport::from(granted, false).isComplete());
}

QTEST_GUILESS_MAIN(TestRightsReport)
#include "tst_rights_report.moc"
