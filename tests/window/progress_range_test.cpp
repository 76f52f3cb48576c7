// Line counts as a QProgressBar can show them.
#include "window/progress_range.h"

#include <QTest>

using namespace quarnel;

// Gives ProgressRange 64-bit counts and checks the pair of ints it offers for the bar. Each test
// sets the maximum before the value and reads the bar's numbers only afterwards, because a value
// above the maximum raises it.
class ProgressRangeTest : public QObject {
    Q_OBJECT

private slots:
    void mapsCountsToBar_data();
    void mapsCountsToBar();
    void shorterFileAfterLongerOne();
    void scalesCountsBeyondIntTogether();
};

void ProgressRangeTest::mapsCountsToBar_data() {
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("barMaximum");
    QTest::addColumn<int>("barValue");
    QTest::newRow("within range") << 120LL << 7LL << 120 << 7;
    QTest::newRow("last line") << 120LL << 120LL << 120 << 120;
    // QProgressBar takes a range of 0 to 0 as busy, hence a maximum of 1.
    QTest::newRow("empty file shows an empty bar, not a busy one") << 0LL << 0LL << 1 << 0;
    QTest::newRow("empty file that grew") << 0LL << 3LL << 3 << 3;
    QTest::newRow("file that grew raises the maximum") << 120LL << 125LL << 125 << 125;
}

void ProgressRangeTest::mapsCountsToBar() {
    QFETCH(qint64, maximum);
    QFETCH(qint64, value);
    ProgressRange range;
    range.setMaximum(maximum);
    range.setValue(value);
    QFETCH(int, barMaximum);
    QFETCH(int, barValue);
    QCOMPARE(range.barMaximum(), barMaximum);
    QCOMPARE(range.barValue(), barValue);
}

void ProgressRangeTest::shorterFileAfterLongerOne() {
    ProgressRange range;
    range.setMaximum(120);
    range.setValue(100);
    range.setMaximum(10);
    QCOMPARE(range.barMaximum(), 10);
    // The old value of 100 no longer fits; only the limit is checked, not which value remains.
    QVERIFY(range.barValue() <= 10);
    range.setValue(1);
    QCOMPARE(range.barValue(), 1);
}

void ProgressRangeTest::scalesCountsBeyondIntTogether() {
    ProgressRange range;
    // 2^40 lines, far beyond the 2^31 - 1 an int can hold.
    const qint64 lines = qint64{1} << 40;
    range.setMaximum(lines);
    range.setValue(lines / 4);
    QVERIFY(range.barMaximum() > 1 << 20);
    // Both numbers must shrink by the same factor: dividing by 1024, for instance, would give 2^30
    // and 2^28, still a quarter.
    QCOMPARE(range.barValue(), range.barMaximum() / 4);

    range.setValue(lines);
    QCOMPARE(range.barValue(), range.barMaximum());
}

QTEST_MAIN(ProgressRangeTest)
#include "progress_range_test.moc"
