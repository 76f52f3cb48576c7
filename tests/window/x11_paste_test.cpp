// Another X program pastes what the window put on the clipboard: a large text goes to it a
// slice at a time (X11TextSelection), whether the reader comes while the text is still being
// copied or after; other formats and small texts go the way Qt sends them. Runs on an X
// display with xclip (under xvfb-run), and skips elsewhere.
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "window/clipboard_text.h"
#include "window/qt_desktop_services.h"

using namespace quarnel;

namespace {

// Distinct ASCII addresses joined by commas, of at least `bytes` bytes.
QByteArray addressesOfSize(qsizetype bytes) {
    std::string text;
    for (int i = 0; static_cast<qsizetype>(text.size()) < bytes; ++i) {
        if (i > 0) text += ',';
        text += "user" + std::to_string(i) + "@host" + std::to_string(i % 97) + ".net";
    }
    return QByteArray::fromStdString(text);
}

// Many slices of a transfer.
constexpr qsizetype kLarge = qsizetype{8} << 20;

QByteArray sha1(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

}  // namespace

class X11PasteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readerGetsWholeText_data();
    void readerGetsWholeText();
    void cleanup();

private:
    std::unique_ptr<QtDesktopServices> desktop_;
    QByteArray text_;  // what the clipboard's text shares until its keeper lets go
};

void X11PasteTest::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X display (QT_QPA_PLATFORM=xcb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) QSKIP("needs xclip");
    desktop_ = std::make_unique<QtDesktopServices>();
}

void X11PasteTest::readerGetsWholeText_data() {
    QTest::addColumn<qsizetype>("size");
    // When the text's keeper lets go of it, so that the clipboard keeps its own copy and the
    // text is overwritten: 0 never, 1 before the readers come, 2 while they read.
    QTest::addColumn<int>("letGo");
    QTest::addColumn<QString>("target");  // empty: xclip's own choice, UTF8_STRING
    QTest::addColumn<int>("readers");     // reading at the same time
    // The selection the text is on: the clipboard, or the one the box's selection goes to,
    // pasted with the middle button.
    QTest::addColumn<bool>("primary");

    QTest::newRow("large") << kLarge << 0 << QString() << 1 << false;
    QTest::newRow("large, let go before") << kLarge << 1 << QString() << 1 << false;
    QTest::newRow("large, let go while two read") << kLarge << 2 << QString() << 2 << false;
    QTest::newRow("large, text/plain;charset=utf-8")
        << kLarge << 0 << QStringLiteral("text/plain;charset=utf-8") << 1 << false;
    // Latin-1, which Qt makes and sends itself.
    QTest::newRow("large, STRING") << kLarge << 0 << QStringLiteral("STRING") << 1 << false;
    QTest::newRow("small") << qsizetype{4096} << 0 << QString() << 1 << false;
    QTest::newRow("small, let go before") << qsizetype{4096} << 1 << QString() << 1 << false;
    // Larger than the server's largest request, which Qt would send in transfers of its own.
    QTest::newRow("larger than a request, selection, let go while read")
        << (qsizetype{24} << 20) << 2 << QString() << 1 << true;
}

void X11PasteTest::readerGetsWholeText() {
    QFETCH(qsizetype, size);
    QFETCH(int, letGo);
    QFETCH(QString, target);
    QFETCH(int, readers);
    QFETCH(bool, primary);
    const QByteArray text = addressesOfSize(size);
    text_ = text;
    text_.detach();
    auto data = std::make_unique<ClipboardText>(QByteArrayView(text_));
    ClipboardText* held = data.get();
    if (primary)
        QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Selection);
    else
        desktop_->setClipboardData(std::move(data));
    const auto letGoNow = [&] {
        held->bytes()->keepOwnCopy();
        text_.fill('x');  // no longer read
    };
    if (letGo == 1) letGoNow();

    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"),
                          primary ? QStringLiteral("primary") : QStringLiteral("clipboard")};
    if (!target.isEmpty()) arguments << QStringLiteral("-t") << target;
    std::vector<std::unique_ptr<QProcess>> pastes;
    for (int i = 0; i < readers; ++i) {
        pastes.push_back(std::make_unique<QProcess>());
        pastes.back()->start(QStringLiteral("xclip"), arguments);
    }
    if (letGo == 2) {
        QTest::qWait(20);  // the readers have begun, some further than others
        letGoNow();
    }
    // The window serves the readers only while its event loop turns.
    for (const auto& paste : pastes) {
        QTRY_VERIFY_WITH_TIMEOUT(paste->state() == QProcess::NotRunning, 60'000);
        QCOMPARE(paste->exitCode(), 0);
        const QByteArray pasted = paste->readAllStandardOutput();
        QCOMPARE(pasted.size(), text.size());
        QCOMPARE(sha1(pasted), sha1(text));
    }
}

void X11PasteTest::cleanup() {
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    text_.clear();
}

QTEST_MAIN(X11PasteTest)
#include "x11_paste_test.moc"
