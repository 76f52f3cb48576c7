#include "tests/support/window/window_fixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace quarnel::testing {

bool WindowFixture::showActive() {
    window.show();
    window.activateWindow();
    // Activation completes asynchronously, so this waits for it and gives false on timeout.
    return QTest::qWaitForWindowActive(&window);
}

QString WindowFixture::runState() const {
    return scanButton()->property("runState").toString();
}

bool WindowFixture::runUnderWay() {
    QCloseEvent close;
    QCoreApplication::sendEvent(&window, &close);
    return !close.isAccepted();
}

void WindowFixture::clickScan() const {
    QTest::mouseClick(scanButton(), Qt::LeftButton);
}

void WindowFixture::pickFile() const {
    QTest::mouseClick(control("Image1"), Qt::LeftButton);
}

void WindowFixture::copy() const {
    control<QAction>("mnuOptionCopy")->trigger();
}

void WindowFixture::about() const {
    control<QAction>("mnuAboutSoft")->trigger();
}

QString dataFile(const QString& name) {
    return QDir(QStringLiteral(QUARNEL_TEST_DATA "/window")).filePath(name);
}

void atNextYield(std::function<void()> action) {
    // A zero timer fires only from the event loop, so action never runs inside this call.
    QTimer::singleShot(0, std::move(action));
}

}  // namespace quarnel::testing
