// The scan's event pump serves the loop at most once per interval, after showing pending
// writes.
#include "window/event_pump.h"

#include <QTest>
#include <QTimer>

using namespace quarnel;

class EventPumpTest : public QObject {
    Q_OBJECT

private slots:
    void servesEveryOfferWithZeroInterval();
    void skipsOffersUntilIntervalHasPassed();
    void showsPendingWritesBeforeHandlersRun();
};

namespace {

// Posts one event and answers whether the given offer delivered it.
bool deliversPostedEvent(EventPump& pump) {
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    pump.offer();
    const bool result = delivered;
    QCoreApplication::processEvents();  // leave nothing behind for the next check
    return result;
}

}  // namespace

void EventPumpTest::servesEveryOfferWithZeroInterval() {
    EventPump pump(std::chrono::milliseconds(0));
    QVERIFY(deliversPostedEvent(pump));
    QVERIFY(deliversPostedEvent(pump));
}

void EventPumpTest::skipsOffersUntilIntervalHasPassed() {
    EventPump pump(std::chrono::hours(1));
    QVERIFY(deliversPostedEvent(pump));
    QVERIFY(!deliversPostedEvent(pump));
    QVERIFY(!pump.offer());
}

void EventPumpTest::showsPendingWritesBeforeHandlersRun() {
    bool shown = false;
    bool shownWhenHandled = false;
    EventPump pump(std::chrono::milliseconds(0), [&] { shown = true; });
    QTimer::singleShot(0, [&] { shownWhenHandled = shown; });
    QVERIFY(pump.offer());
    QVERIFY(shownWhenHandled);
}

QTEST_MAIN(EventPumpTest)
#include "event_pump_test.moc"
