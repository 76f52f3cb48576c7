// The text the window puts on the clipboard: UTF-8 bytes for every reader, a large text copied
// while the event loop turns and never read after the results box has let go of it.
#include "window/clipboard_text.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "scan/index/growing_text.h"
#include "tests/support/window/window_fixture.h"
#include "window/qt_desktop_services.h"
#include "window/results_box/results_box.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

// Distinct addresses joined by commas, of at least `bytes` bytes; a scan finds them as they
// are.
std::string addressesOfSize(qsizetype bytes) {
    std::string text;
    for (int i = 0; static_cast<qsizetype>(text.size()) < bytes; ++i) {
        if (i > 0) text += ',';
        text += "user" + std::to_string(i) + "@host" + std::to_string(i % 97) + ".net";
    }
    return text;
}

constexpr qsizetype kLarge = ClipboardText::kCopyAtOnceBytes * 3;

QByteArray bytesOf(const std::string& text) {
    return QByteArray::fromStdString(text);
}

}  // namespace

class ClipboardTextTest : public QObject {
    Q_OBJECT

private slots:
    void servesExactBytesAsPlainText();
    void replacesEveryFormatOnSystemClipboard();
    void largeTextIsCopiedAcrossTurns();
    void readerBeforeCopyIsWholeGetsWholeText();
    void slicesBeforeCopyIsWholeHoldTheirBytes();
    void boxLettingGoCompletesCopy();
    void nextRunAfterLargeCopyLeavesClipboardWhole();
};

void ClipboardTextTest::servesExactBytesAsPlainText() {
    const std::string text = "a@b.example,  c@d.example ";
    const ClipboardText data(bytesOf(text));
    QVERIFY(data.isCopied());
    QCOMPARE(data.formats(), (QStringList{QStringLiteral("text/plain"),
                                          QStringLiteral("text/plain;charset=utf-8")}));
    QVERIFY(data.hasText());
    QCOMPARE(data.text(), QString::fromStdString(text));
    QCOMPARE(data.data(QStringLiteral("text/plain")), bytesOf(text));
    QCOMPARE(data.data(QStringLiteral("text/plain;charset=utf-8")), bytesOf(text));
    QVERIFY(!data.hasHtml());
    QVERIFY(data.data(QStringLiteral("text/html")).isEmpty());
}

// Whatever the clipboard held before, in any format, only the text is left on it.
void ClipboardTextTest::replacesEveryFormatOnSystemClipboard() {
    auto before = std::make_unique<QMimeData>();
    before->setHtml(QStringLiteral("<b>old</b>"));
    before->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(before.release());

    const std::string text = addressesOfSize(1000);
    QtDesktopServices desktop;
    desktop.setClipboardData(std::make_unique<ClipboardText>(bytesOf(text)));
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    QVERIFY(held && !held->hasHtml() && !held->hasImage());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(text));
}

void ClipboardTextTest::largeTextIsCopiedAcrossTurns() {
    std::string text = addressesOfSize(kLarge);
    const QByteArray expected = bytesOf(text);
    const ClipboardText data(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    QVERIFY(!data.isCopied());
    QVERIFY(QTest::qWaitFor([&] { return data.isCopied(); }));
    text.assign(text.size(), 'x');  // no longer read
    QCOMPARE(data.data(QStringLiteral("text/plain")), expected);
}

void ClipboardTextTest::readerBeforeCopyIsWholeGetsWholeText() {
    const std::string text = addressesOfSize(kLarge);
    const ClipboardText data(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    QVERIFY(!data.isCopied());
    QCOMPARE(data.data(QStringLiteral("text/plain;charset=utf-8")), bytesOf(text));
    QVERIFY(data.isCopied());
}

// A reader served a slice at a time (another X program) gets each slice's bytes before the
// copy is whole, and no more is copied for it than up to that slice's end.
void ClipboardTextTest::slicesBeforeCopyIsWholeHoldTheirBytes() {
    const std::string text = addressesOfSize(kLarge);
    const QByteArray expected = bytesOf(text);
    ClipboardText data(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    const qsizetype middle = expected.size() / 2;
    QCOMPARE(data.slice(middle, 100).toByteArray(), expected.mid(middle, 100));
    QCOMPARE(data.slice(0, 100).toByteArray(), expected.first(100));
    QVERIFY(!data.isCopied());
    // Clamped to the text's end, which makes the copy whole.
    QCOMPARE(data.slice(expected.size() - 10, 100).toByteArray(), expected.last(10));
    QVERIFY(data.isCopied());
    QVERIFY(data.slice(expected.size(), 100).isEmpty());
    QCOMPARE(data.copiedText(), expected);
}

// The box's text may be cleared as soon as the box has let go of it; a copy still under way
// must be whole by then.
void ClipboardTextTest::boxLettingGoCompletesCopy() {
    GrowingText results;
    results.append(addressesOfSize(kLarge));
    const QByteArray expected = QByteArray::fromStdString(std::string(results.view()));
    ResultsBox box;
    box.setResults(results.view());
    const std::unique_ptr<QMimeData> whole = box.clipboardText();
    const std::unique_ptr<QMimeData> part = box.clipboardText(10, expected.size() - 10);
    QVERIFY(!qobject_cast<ClipboardText*>(whole.get())->isCopied());

    box.setResults({});
    results.clear();  // its memory is given back: reading it now would fault
    QCOMPARE(whole->data(QStringLiteral("text/plain")), expected);
    QCOMPARE(part->data(QStringLiteral("text/plain")), expected.mid(10, expected.size() - 20));
}

// The real order of events: a large copy, then at once the next run, which empties the results
// before the copy has finished; the clipboard keeps the first run's results.
void ClipboardTextTest::nextRunAfterLargeCopyLeavesClipboardWhole() {
    struct HoldingDesktop : RecordingDesktop {
        void setClipboardData(std::unique_ptr<QMimeData> data) override { held = std::move(data); }
        std::unique_ptr<QMimeData> held;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.txt"));
    const std::string text = addressesOfSize(kLarge);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytesOf(text));
    }
    HoldingDesktop desktop;
    FileSlots fileSlots;
    Main window(desktop, fileSlots);
    window.findChild<QLineEdit*>(QStringLiteral("txtFileScan"))->setText(path);
    auto* scan = window.findChild<QPushButton*>(QStringLiteral("bnScan"));
    scan->click();
    window.findChild<QAction*>(QStringLiteral("mnuOptionCopy"))->trigger();
    QVERIFY(desktop.held);
    QVERIFY(!qobject_cast<ClipboardText*>(desktop.held.get())->isCopied());

    scan->click();  // the next run, over the same file
    QCOMPARE(desktop.held->data(QStringLiteral("text/plain")), bytesOf(text));
    QCOMPARE(window.findChild<ResultsBox*>()->text(), QString::fromStdString(text));
}

QTEST_MAIN(ClipboardTextTest)
#include "clipboard_text_test.moc"
