// The scan's event pump serves the loop at most once per interval, after showing pending
// writes, and looks at the clock only once the offers have brought enough work.
#include "window/event_pump.h"

#include <QTest>
#include <QTimer>

using namespace quarnel;

class EventPumpTest : public QObject {
    Q_OBJECT

private slots:
    void servesEveryOfferWithZeroInterval();
    void skipsOffersUntilIntervalHasPassed();
    void readsClockOnlyAfterEnoughWork();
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

void EventPumpTest::readsClockOnlyAfterEnoughWork() {
    EventPump pump(std::chrono::milliseconds(1));
    QVERIFY(pump.offer());  // the first offer looks
    QTest::qSleep(50);      // far past the interval, on a coarse clock too
    QVERIFY(!pump.offer(EventPump::kWorkPerClockRead / 2));
    QVERIFY(pump.offer(EventPump::kWorkPerClockRead / 2));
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
