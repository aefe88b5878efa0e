#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>
#include <vector>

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
    EXPECT_TRUE(second.HeldByAnother());
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(work.filePath(InstanceLock::kFileName)));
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

TEST(InstanceLockTest, UnlockLeavesAFileThatReplacedOursAlone) {
    QTemporaryDir work;
    const QString path = work.filePath(InstanceLock::kFileName);
    InstanceLock lock(work.path());
    ASSERT_TRUE(lock.TryLock());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(test::WriteFileBytes(path, "someone else's\n"));
    lock.Unlock();
    EXPECT_EQ(test::ReadFileBytes(path), "someone else's\n");
}

// The permission bits of the file at `path`, or -1.
int ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

TEST(InstanceLockTest, AFileWithOtherNamesIsNamedAndNeverWrittenInto) {
    QTemporaryDir work;
    const QString path = work.filePath(InstanceLock::kFileName);
    const QString other = work.filePath("notes.txt");
    ASSERT_TRUE(test::WriteFileBytes(other, "my notes\n"));
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    InstanceLock lock(work.path());
    EXPECT_FALSE(lock.TryLock());
    EXPECT_FALSE(lock.HeldByAnother());
    EXPECT_EQ(lock.ProblemText(), "The lock file in the folder for the work files has other names (hard links):\n" +
                                      QDir::toNativeSeparators(path));
    EXPECT_EQ(test::ReadFileBytes(other), "my notes\n");
    EXPECT_TRUE(QFileInfo::exists(path)) << "neither name is removed";
    // Once the file has one name again, it is taken as a lock file.
    ASSERT_TRUE(QFile::remove(other));
    EXPECT_TRUE(lock.TryLock());
}

// What the start finds: no file, or one left with the given mode.
struct ModeCase {
    const char* name;
    int leftMode;  // -1: no file
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class LockFileModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LockFileModeTest, OnlyItsOwnerCanOpenTheLockFile) {
    QTemporaryDir work;
    const QString path = work.filePath(InstanceLock::kFileName);
    if (GetParam().leftMode >= 0) {
        ASSERT_TRUE(test::WriteFileBytes(path, "2147483600\nnuvelo6\nhost\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(GetParam().leftMode)), 0);
    }
    // Not left to the user's umask.
    const mode_t umask = ::umask(0);
    InstanceLock lock(work.path());
    const bool taken = lock.TryLock();
    ::umask(umask);
    ASSERT_TRUE(taken);
    EXPECT_EQ(ModeOf(path), 0600);

    if (::geteuid() != 0) {
        return;
    }
    // Another user, with the folder open to all, can neither read the file
    // nor hold its lock after this copy has ended.
    ASSERT_TRUE(QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther));
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        char opened = 'n';
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            opened = fd >= 0 ? 'y' : 'n';
        } else {
            opened = 'x';
        }
        (void)::write(answer[1], &opened, 1);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::close(answer[1]);
    char opened = 0;
    EXPECT_EQ(::read(answer[0], &opened, 1), 1);
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(opened, 'n') << "another user opened the lock file";
}

INSTANTIATE_TEST_SUITE_P(LockFiles, LockFileModeTest,
                         ::testing::Values(ModeCase{"NoLockFile", -1}, ModeCase{"LeftOpenToAll", 0666},
                                           ModeCase{"LeftReadableByAll", 0644}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// --- Copies started at one instant ---

// What the lock file holds before the copies start.
struct RaceStart {
    const char* name;
    std::optional<QByteArray> file;  // none: no file
};

void PrintTo(const RaceStart& c, std::ostream* os) { *os << c.name; }

// Forked copies, each with its lock built, are let go at one instant (the
// start pipe's write end closing wakes them all). Each tries once, answers,
// and holds what it got until every copy has answered. With `endingCopy`, one
// more copy holds the lock beforehand and gives it up at that instant.
// Returns the number of copies that took the lock, or -1 on a broken trial.
int Winners(const QString& folder, int copies, bool endingCopy) {
    int start[2];
    int answers[2];
    int release[2];
    if (::pipe(start) != 0 || ::pipe(answers) != 0 || ::pipe(release) != 0) {
        return -1;
    }
    std::vector<pid_t> children;
    const int all = copies + (endingCopy ? 1 : 0);
    for (int i = 0; i < all; ++i) {
        const bool ending = endingCopy && i == 0;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(start[1]);
            ::close(answers[0]);
            ::close(release[1]);
            InstanceLock lock(folder);
            const char ready = ending && !lock.TryLock() ? 'x' : 'r';
            (void)::write(answers[1], &ready, 1);
            char any = 0;
            while (::read(start[0], &any, 1) < 0 && errno == EINTR) {
            }
            if (ending) {
                lock.Unlock();
            } else {
                const char taken = lock.TryLock() ? 'y' : 'n';
                (void)::write(answers[1], &taken, 1);
            }
            while (::read(release[0], &any, 1) < 0 && errno == EINTR) {
            }
            lock.Unlock();
            ::_exit(0);
        }
        if (child > 0) {
            children.push_back(child);
        }
    }
    ::close(start[0]);
    ::close(answers[1]);
    ::close(release[0]);
    // Reads `count` answers; false on a broken trial.
    auto read = [&](int count, const auto& each) {
        for (int i = 0; i < count; ++i) {
            pollfd wait{answers[0], POLLIN, 0};
            char answer = 0;
            if (::poll(&wait, 1, 30000) <= 0 || ::read(answers[0], &answer, 1) != 1) {
                return false;
            }
            each(answer);
        }
        return true;
    };
    int winners = 0;
    bool whole = int(children.size()) == all;
    whole = whole && read(all, [&](char ready) { whole = whole && ready == 'r'; });
    ::close(start[1]);
    whole = whole && read(copies, [&](char taken) { winners += taken == 'y'; });
    ::close(answers[0]);
    ::close(release[1]);
    for (const pid_t child : children) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return whole ? winners : -1;
}

class LockRaceTest : public ::testing::TestWithParam<RaceStart> {};

TEST_P(LockRaceTest, ExactlyOneOfTheCopiesStartedAtOneInstantTakesTheLock) {
    QTemporaryDir work;
    const QString path = work.filePath(InstanceLock::kFileName);
    for (int trial = 0; trial < 100; ++trial) {
        QFile::remove(path);
        if (GetParam().file) {
            ASSERT_TRUE(test::WriteFileBytes(path, *GetParam().file));
        }
        ASSERT_EQ(Winners(work.path(), 4, false), 1) << "trial " << trial;
        ASSERT_FALSE(QFileInfo::exists(path)) << "every copy gave the lock up";
    }
}

INSTANTIATE_TEST_SUITE_P(
    LockFiles, LockRaceTest,
    ::testing::Values(RaceStart{"NoLockFile", std::nullopt}, RaceStart{"EmptyLockFile", QByteArray()},
                      RaceStart{"GarbageBytes", QByteArray("\xff\xfe\x00\x13garbage\n\x80", 13)},
                      RaceStart{"OwnerNotRunning",
                                "2147483600\nnuvelo6\n" + QHostInfo::localHostName().toUtf8() + "\n"}),
    [](const ::testing::TestParamInfo<RaceStart>& info) { return std::string(info.param.name); });

TEST(LockRaceTest, CopiesStartingAsTheOwnerEndsNeverBothTakeTheLock) {
    // The owner removes its file as it ends; a copy that opened that file
    // just before must not keep a lock on it beside a copy that made a new one.
    QTemporaryDir work;
    for (int trial = 0; trial < 100; ++trial) {
        const int winners = Winners(work.path(), 4, true);
        ASSERT_GE(winners, 0) << "trial " << trial;
        ASSERT_LE(winners, 1) << "trial " << trial;
    }
}

}  // namespace
