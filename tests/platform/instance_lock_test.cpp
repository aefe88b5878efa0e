#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHostInfo>
#include <QTemporaryDir>

#include "platform/instance_lock.h"
#include "support/second_copy.h"
#include "support/test_env.h"

using namespace nuvelo;

namespace {

TEST(InstanceLockTest, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir work;
    auto first = std::make_unique<InstanceLock>(work.path());
    ASSERT_TRUE(first->TryLock());
    EXPECT_TRUE(first->TryLock()) << "taking a held lock again is harmless";
    InstanceLock second(work.path());
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.IsLocked());
    first.reset();
    EXPECT_TRUE(second.TryLock());
}

TEST(InstanceLockTest, LockOfACopyThatDiedIsTakenOver) {
    QTemporaryDir work;
    // What a crashed copy leaves: a lock naming a process that no longer runs.
    ASSERT_TRUE(test::WriteFileBytes(work.filePath(InstanceLock::kFileName),
                                     "2147483600\nnuvelo6\n" + QHostInfo::localHostName().toUtf8() + "\n"));
    InstanceLock lock(work.path());
    EXPECT_TRUE(lock.TryLock());
}

TEST(InstanceLockTest, ALiveCopysLockIsKeptEvenWhenItsFileNamesNoOne) {
    QTemporaryDir work;
    test::SecondCopy other(work.path());
    ASSERT_TRUE(other.HoldsLock());
    // The running copy's file emptied under it, as a start would find it
    // between the file's creation and its contents.
    ASSERT_TRUE(test::WriteFileBytes(work.filePath(InstanceLock::kFileName), QByteArray()));
    InstanceLock lock(work.path());
    EXPECT_FALSE(lock.TryLock());
    EXPECT_TRUE(lock.HeldByAnother());
    EXPECT_TRUE(QFileInfo::exists(work.filePath(InstanceLock::kFileName)));
}

}  // namespace
