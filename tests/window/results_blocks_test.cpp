// How the results box cuts its text into blocks, and the text store it appends to without
// moving what it holds.
#include <QTest>

#include "window/results_box/chunked_text.h"
#include "window/results_box/results_blocks.h"

using namespace quarnel;

class ResultsBlocksAndChunkedTextTest : public QObject {
    Q_OBJECT

private slots:
    void cutsAfterSeparatorOrAtLineBreak_data();
    void cutsAfterSeparatorOrAtLineBreak();
    void mapsOffsetsToBlocks();
    void chunkedTextReadsAcrossChunks();
};

void ResultsBlocksAndChunkedTextTest::cutsAfterSeparatorOrAtLineBreak_data() {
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
    QTest::newRow("room left in the open block")
        << addresses << qsizetype{14} << kMax - 30 << qsizetype{42} << qsizetype{42} << true;
    QTest::newRow("short text stays open")
        << QByteArray("a@b.c,d@e.f") << qsizetype{0} << qsizetype{0} << qsizetype{11}
        << qsizetype{11} << false;
    QTest::newRow("no separator: cut at the size")
        << QByteArray(3000, 'x') << qsizetype{0} << qsizetype{0} << kMax << kMax << true;
    QTest::newRow("full block: cut where it stands")
        << addresses << qsizetype{5} << kMax << qsizetype{5} << qsizetype{5} << true;
    QTest::newRow("own CR LF") << QByteArray("a@b.c\r\nd@e.f") << qsizetype{0} << qsizetype{0}
                               << qsizetype{5} << qsizetype{7} << true;
    QTest::newRow("own CR") << QByteArray("a@b.c\rd@e.f") << qsizetype{0} << qsizetype{0}
                            << qsizetype{5} << qsizetype{6} << true;
    QTest::newRow("own LF first") << QByteArray("\na@b.c") << qsizetype{0} << qsizetype{0}
                                  << qsizetype{0} << qsizetype{1} << true;
}

void ResultsBlocksAndChunkedTextTest::cutsAfterSeparatorOrAtLineBreak() {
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
    QVERIFY(held + (span.end - from) <= ResultsBlocks::kMaxChars);
}

void ResultsBlocksAndChunkedTextTest::mapsOffsetsToBlocks() {
    ResultsBlocks blocks;
    blocks.startBlock(994);
    blocks.startBlock(1996);  // after a line break of two characters
    QCOMPARE(blocks.blockCount(), 3);
    QCOMPARE(blocks.blockAt(0), 0);
    QCOMPARE(blocks.blockAt(993), 0);
    QCOMPARE(blocks.blockAt(994), 1);
    QCOMPARE(blocks.blockAt(1995), 1);
    QCOMPARE(blocks.blockAt(1996), 2);
    QCOMPARE(blocks.blockAt(1'000'000), 2);
    blocks.clear();
    QCOMPARE(blocks.blockCount(), 1);
    QCOMPARE(blocks.blockAt(5), 0);
}

void ResultsBlocksAndChunkedTextTest::chunkedTextReadsAcrossChunks() {
    ChunkedText text;
    QVERIFY(text.isAllSpaces());
    for (const char* chunk : {"a@b.c,d", "", "@e.f\r", "\ng@h.i,", "  "}) text.append(chunk);
    const QByteArray whole("a@b.c,d@e.f\r\ng@h.i,  ");
    QCOMPARE(text.size(), whole.size());
    QCOMPARE(text.toString(), QString::fromLatin1(whole));
    QCOMPARE(text.toString(4, 15), QString::fromLatin1(whole.mid(4, 11)));
    QCOMPARE(text.toString(20, 99), QStringLiteral(" "));  // clamped to the end
    for (qsizetype i = 0; i < whole.size(); ++i) QCOMPARE(text.at(i), whole.at(i));

    QVERIFY(text.isPrefixOf(whole));
    QVERIFY(text.isPrefixOf(whole + "more"));
    QVERIFY(!text.isPrefixOf(whole.left(whole.size() - 1)));
    QVERIFY(!text.isPrefixOf(QByteArray(whole).replace(8, 1, "E")));
    QVERIFY(!text.isAllSpaces());

    // Lines by the text's own breaks, found across the chunks.
    QCOMPARE(text.lineEnd(0), 11);  // the CR that ends the second chunk
    QCOMPARE(text.lineStart(10), 0);
    QCOMPARE(text.lineStart(15), 13);  // past the LF that begins the third chunk
    QCOMPARE(text.lineEnd(15), whole.size());

    qsizetype start = -1;
    QCOMPARE(text.chunkAt(9, &start), QByteArrayView("@e.f\r"));
    QCOMPARE(start, 7);
}

QTEST_MAIN(ResultsBlocksAndChunkedTextTest)
#include "results_blocks_and_chunked_text_test.moc"
