// The text the window puts on the clipboard: UTF-8 bytes for every reader, shared with the
// results box's text and copied only when the box lets go of it while something holds them.
#include "window/clipboard_text.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <utility>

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

constexpr qsizetype kLarge = qsizetype{3} << 20;

QByteArray bytesOf(const std::string& text) {
    return QByteArray::fromStdString(text);
}

}  // namespace

class ClipboardTextTest : public QObject {
    Q_OBJECT

private slots:
    void servesExactBytesAsPlainText();
    void replacesEveryFormatOnSystemClipboard();
    void sharesTheBoxsBytesUntilTheBoxLetsGo();
    void bytesNobodyHoldsAreNeverCopied();
    void nextRunLeavesClipboardWhole();
};

void ClipboardTextTest::servesExactBytesAsPlainText() {
    const std::string text = "a@b.example,  c@d.example ";
    const ClipboardText data(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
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
    desktop.setClipboardData(std::make_unique<ClipboardText>(
        QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    QVERIFY(held && !held->hasHtml() && !held->hasImage());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(text));
    QGuiApplication::clipboard()->clear();  // before the text it shares goes
}

// The whole text and a part of it on the clipboard hold no bytes of their own while the box
// shows the text, nor when it grows (the results after one more file); once the box lets go,
// each has its own copy, made after the box's document has gone, and the results' memory may
// be given back.
void ClipboardTextTest::sharesTheBoxsBytesUntilTheBoxLetsGo() {
    GrowingText results;
    results.append(addressesOfSize(kLarge));
    const QByteArray expected = QByteArray::fromStdString(std::string(results.view()));
    ResultsBox box;
    box.setResults(results.view());
    const std::unique_ptr<QMimeData> whole = box.clipboardText();
    const std::unique_ptr<QMimeData> part = box.clipboardText(10, expected.size() - 10);
    const auto bytesOfData = [](const std::unique_ptr<QMimeData>& data) {
        return qobject_cast<ClipboardText*>(data.get())->bytes();
    };
    QCOMPARE(bytesOfData(whole)->view().data(), results.data());
    QCOMPARE(bytesOfData(part)->view().data(), results.data() + 10);
    QCOMPARE(whole->data(QStringLiteral("text/plain")).constData(), results.data());

    results.append(",late@grown.example");
    box.setResults(results.view());
    QVERIFY(!bytesOfData(whole)->isOwnCopy());

    // The copies are made once the document has gone, never beside it.
    bool documentWentFirst = false;
    connect(&box, &ResultsBox::releasingText, this,
            [&] { documentWentFirst = box.document()->isEmpty(); });
    box.setResults({});
    results.clear();  // its memory is given back: reading it now would fault
    QVERIFY(documentWentFirst);
    QVERIFY(bytesOfData(whole)->isOwnCopy() && bytesOfData(part)->isOwnCopy());
    QCOMPARE(whole->data(QStringLiteral("text/plain")), expected);
    QCOMPARE(part->data(QStringLiteral("text/plain")), expected.mid(10, expected.size() - 20));
}

// A copy replaced on the clipboard takes nothing with it when the box lets go; bytes a paste
// under way still holds are copied, and outlive the data.
void ClipboardTextTest::bytesNobodyHoldsAreNeverCopied() {
    std::string text = addressesOfSize(kLarge);
    const QByteArray expected = bytesOf(text);
    ResultsBox box;
    box.setResults(text);
    auto dropped = box.clipboardText();
    QPointer<ClipboardBytes> droppedBytes =
        qobject_cast<ClipboardText*>(dropped.get())->bytes().get();
    auto pasted = box.clipboardText();
    const std::shared_ptr<ClipboardBytes> pasting =
        qobject_cast<ClipboardText*>(pasted.get())->bytes();
    dropped.reset();
    pasted.reset();
    QVERIFY(droppedBytes.isNull());

    box.setResults({});
    text.assign(text.size(), 'x');  // no longer read
    QVERIFY(pasting->isOwnCopy());
    QCOMPARE(pasting->view().toByteArray(), expected);
}

// The real order of events: a large copy, then at once the next run, which empties the
// results and fills them anew; the clipboard keeps the first run's results, in the bytes the
// box showed, never copied, and the results text's first bytes go elsewhere.
void ClipboardTextTest::nextRunLeavesClipboardWhole() {
    struct HoldingDesktop : RecordingDesktop {
        void setClipboardData(std::unique_ptr<QMimeData> data) override { held = std::move(data); }
        std::unique_ptr<QMimeData> held;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.txt"));
    const QString otherPath = dir.filePath(QStringLiteral("other.txt"));
    const std::string text = addressesOfSize(kLarge);
    const std::string other = "x" + addressesOfSize(kLarge / 2);  // results unlike the first
    for (const auto& [at, bytes] : {std::pair(path, text), std::pair(otherPath, other)}) {
        QFile file(at);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytesOf(bytes));
    }
    HoldingDesktop desktop;
    FileSlots fileSlots;
    Main window(desktop, fileSlots);
    window.findChild<QLineEdit*>(QStringLiteral("txtFileScan"))->setText(path);
    auto* scan = window.findChild<QPushButton*>(QStringLiteral("bnScan"));
    scan->click();
    window.findChild<QAction*>(QStringLiteral("mnuOptionCopy"))->trigger();
    QVERIFY(desktop.held);
    const auto* box = window.findChild<ResultsBox*>();
    const std::shared_ptr<ClipboardBytes> bytes =
        qobject_cast<ClipboardText*>(desktop.held.get())->bytes();
    const char* const shown = box->bytes().data();
    QCOMPARE(bytes->view().data(), shown);

    scan->click();  // the next run, over the same file
    QCOMPARE(desktop.held->data(QStringLiteral("text/plain")), bytesOf(text));
    QCOMPARE(box->text(), QString::fromStdString(text));
    window.findChild<QLineEdit*>(QStringLiteral("txtFileScan"))->setText(otherPath);
    scan->click();  // and one over another, whose results start elsewhere
    QCOMPARE(box->text(), QString::fromStdString(other));
    QVERIFY(box->bytes().data() != shown);
    QVERIFY(!bytes->isOwnCopy());
    QCOMPARE(bytes->view().data(), shown);
    QCOMPARE(desktop.held->data(QStringLiteral("text/plain")), bytesOf(text));
}

QTEST_MAIN(ClipboardTextTest)
#include "clipboard_text_test.moc"
