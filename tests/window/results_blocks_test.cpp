// How the results box cuts its text into blocks.
#include "window/results_box/results_blocks.h"

#include <QTest>

using namespace quarnel;

// Checks the cutting rule and the offset lookup of ResultsBlocks separately, with no widget. Qt
// Test runs the cutting test once per row of its _data function, passing each row to nextSpan and
// comparing the three fields of the span. The lookup test builds its block starts by hand, so it
// does not depend on where nextSpan cuts.
class ResultsBlocksTest : public QObject {
    Q_OBJECT

private slots:
    void cutsAfterSeparatorOrAtLineBreak_data();
    void cutsAfterSeparatorOrAtLineBreak();
    void mapsOffsetsToBlocks();
};

void ResultsBlocksTest::cutsAfterSeparatorOrAtLineBreak_data() {
    constexpr qsizetype kMax = ResultsBlocks::kMaxChars;
    const QByteArray addresses = QByteArray("ab@cd.example,").repeated(200);  // 14 characters each
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("held");
    QTest::addColumn<qsizetype>("end");
    QTest::addColumn<qsizetype>("resume");
    QTest::addColumn<bool>("breaks");
    // The last separator that fits: 71 whole addresses make 994 characters.
    QTest::newRow("after a separator")
        << addresses << qsizetype{0} << qsizetype{0} << qsizetype{994} << qsizetype{994} << true;
    // Room for 30 more characters takes two addresses of 14, so the span runs from 14 to 42.
    QTest::newRow("room left in the open block")
        << addresses << qsizetype{14} << kMax - 30 << qsizetype{42} << qsizetype{42} << true;
    // The comma at 5 causes no cut: the text ends before the block is full, so the block can take
    // more later.
    QTest::newRow("short text stays open")
        << QByteArray("a@b.c,d@e.f") << qsizetype{0} << qsizetype{0} << qsizetype{11}
        << qsizetype{11} << false;
    QTest::newRow("no separator: cut at the size")
        << QByteArray(3000, 'x') << qsizetype{0} << qsizetype{0} << kMax << kMax << true;
    // An empty span that still breaks: the caller moves on to a new block without losing a
    // character.
    QTest::newRow("full block: cut where it stands")
        << addresses << qsizetype{5} << kMax << qsizetype{5} << qsizetype{5} << true;
    // The break's two characters lie between end 5 and resume 7, so they are in neither span.
    QTest::newRow("own CR LF") << QByteArray("a@b.c\r\nd@e.f") << qsizetype{0} << qsizetype{0}
                               << qsizetype{5} << qsizetype{7} << true;
    QTest::newRow("own CR") << QByteArray("a@b.c\rd@e.f") << qsizetype{0} << qsizetype{0}
                            << qsizetype{5} << qsizetype{6} << true;
    QTest::newRow("own LF first") << QByteArray("\na@b.c") << qsizetype{0} << qsizetype{0}
                                  << qsizetype{0} << qsizetype{1} << true;
}

void ResultsBlocksTest::cutsAfterSeparatorOrAtLineBreak() {
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, held);
    QFETCH(qsizetype, end);
    QFETCH(qsizetype, resume);
    QFETCH(bool, breaks);
    const ResultsBlocks::Span span = ResultsBlocks::nextSpan(text, from, held);
    QCOMPARE(span.end, end);
    QCOMPARE(span.resume, resume);
    QCOMPARE(span.breaks, breaks);
    // Characters already in the open block count towards the limit: in the second row kMax - 30 +
    // 28 stays 2 below it.
    QVERIFY(held + (span.end - from) <= ResultsBlocks::kMaxChars);
}

void ResultsBlocksTest::mapsOffsetsToBlocks() {
    ResultsBlocks blocks;
    blocks.startBlock(994);
    blocks.startBlock(1996);  // after a line break of two characters
    QCOMPARE(blocks.blockAt(0), 0);
    QCOMPARE(blocks.blockAt(993), 0);
    QCOMPARE(blocks.blockAt(994), 1);
    QCOMPARE(blocks.blockAt(1995), 1);
    QCOMPARE(blocks.blockAt(1996), 2);
    QCOMPARE(blocks.blockAt(1'000'000), 2);
    blocks.clear();  // one block again, at offset 0
    QCOMPARE(blocks.blockStart(0), 0);
    QCOMPARE(blocks.blockAt(5), 0);
    QCOMPARE(blocks.blockAt(1'000'000), 0);
}

QTEST_MAIN(ResultsBlocksTest)
#include "results_blocks_test.moc"
