/*
 * Checks the clock, event pump and dialog services in their fake and scripted forms, and the clock
 * for real as well. FakeClock only moves forward, through Advance or WaitUntil, while SystemClock
 * blocks until its deadline. ScriptedPump fires each action at a chosen call number or pump point
 * and logs every pump. ScriptedDialogs answers from queues and records the calls it had no answer
 * for.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"

using namespace nuvelo;

TEST(FakeClockTest, WaitUntilNeverGoesBackwards) {
    FakeClock clock;
    clock.Advance(2.0);
    // A deadline already passed leaves the time at 2.0 but still counts as a wait, which is why
    // the count ends at two.
    clock.WaitUntil(1.0);
    EXPECT_DOUBLE_EQ(clock.Now(), 2.0);
    clock.WaitUntil(3.5);
    EXPECT_DOUBLE_EQ(clock.Now(), 3.5);
    EXPECT_EQ(clock.WaitCount(), 2);
}

TEST(SystemClockTest, WaitUntilReachesTheDeadline) {
    SystemClock clock;
    const double start = clock.Now();
    clock.WaitUntil(start + 0.02);
    EXPECT_GE(clock.Now(), start + 0.02);
}

TEST(ScriptedPumpTest, RunsEachActionOnceAtItsTrigger) {
    ScriptedPump pump;
    int fired = 0;
    // Call numbers start at 0, so the action set for call 1 runs on the second PumpOnce.
    pump.AtCall(1, [&] { ++fired; });
    // The predicate matches both Closing pumps, yet its action runs only once, giving 11 and not
    // 21.
    pump.At([](int, PumpPoint p) { return p == PumpPoint::Closing; }, [&] { fired += 10; });
    pump.PumpOnce(PumpPoint::SoundNote);
    EXPECT_EQ(fired, 0);
    pump.PumpOnce(PumpPoint::SoundNote);
    EXPECT_EQ(fired, 1);
    pump.PumpOnce(PumpPoint::Closing);
    pump.PumpOnce(PumpPoint::Closing);
    EXPECT_EQ(fired, 11);
    EXPECT_EQ(pump.Log().size(), 4u);
}

TEST(ScriptedDialogsTest, AnswersInOrderAndRecordsUnexpected) {
    ScriptedDialogs d;
    d.QueueMessage(MsgResult::Yes);
    d.QueueInput(QString("abc"));
    EXPECT_EQ(d.Message("Do you want to save ?", "File has been changed !", MsgButtons::YesNoCancel), MsgResult::Yes);
    EXPECT_EQ(d.Input("Title", "", ""), QString("abc"));
    EXPECT_TRUE(d.Unexpected().empty());
    // With nothing queued, Message returns Ok here and the call is recorded as unexpected.
    // OpenFile with nothing queued likewise gives no file and adds a second record.
    EXPECT_EQ(d.Message("Memory full!", "", MsgButtons::Ok), MsgResult::Ok);
    ASSERT_EQ(d.Unexpected().size(), 1u);
    EXPECT_EQ(d.Unexpected()[0].text, "Memory full!");
    EXPECT_FALSE(d.OpenFile("Open", "", "*.zel").has_value());
    EXPECT_EQ(d.Unexpected().size(), 2u);
}
