// A file written whole or not at all, on a disk that fills up on the way.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "platform/file_commit.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

class FileCommitTest : public test::PlatformTest {
protected:
    QStringList Names() const { return QDir(TempPath("")).entryList(QDir::Files | QDir::Hidden); }
};

// Below Qt's 16 KB write buffer a failed write once went unseen until a flush
// whose failure nobody reported; above it the write itself failed.
TEST_F(FileCommitTest, AFullDiskKeepsTheOldFileWhateverTheSize) {
    for (const qsizetype size : {qsizetype(1000), qsizetype(40000)}) {
        SCOPED_TRACE(size);
        const QString path = TempPath("file");
        ASSERT_TRUE(test::WriteFileBytes(path, "old bytes"));
        const QByteArray bytes(size, 'n');

        const std::string written =
            test::RunWithFileSizeLimit(size / 2, [&] { return WriteFileWhole(path, bytes) ? "written" : "failed"; });

        EXPECT_EQ(written, "failed");
        EXPECT_EQ(test::ReadFileBytes(path), "old bytes");
        EXPECT_EQ(Names(), QStringList{"file"});

        ASSERT_TRUE(WriteFileWhole(path, bytes));
        EXPECT_EQ(test::ReadFileBytes(path), bytes);
        EXPECT_EQ(Names(), QStringList{"file"});
    }
}

TEST_F(FileCommitTest, PiecesReplaceTheFileOnlyAtTheCommit) {
    const QString path = TempPath("file");
    ASSERT_TRUE(test::WriteFileBytes(path, "old bytes"));
    {
        FileCommit file(path);
        ASSERT_TRUE(file.Ok());
        EXPECT_TRUE(file.Write("new "));
        EXPECT_EQ(test::ReadFileBytes(path), "old bytes");
        // Dropped without a commit.
    }
    EXPECT_EQ(test::ReadFileBytes(path), "old bytes");
    EXPECT_EQ(Names(), QStringList{"file"});

    FileCommit file(path);
    EXPECT_TRUE(file.Write("new "));
    EXPECT_TRUE(file.Write("bytes"));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(test::ReadFileBytes(path), "new bytes");
    EXPECT_EQ(Names(), QStringList{"file"});

    FileCommit failed(path);
    failed.Write("half");
    failed.Fail();
    EXPECT_FALSE(failed.Commit());
    EXPECT_EQ(test::ReadFileBytes(path), "new bytes");
    EXPECT_EQ(Names(), QStringList{"file"});

    FileCommit nowhere(TempPath("no/such/folder/file"));
    EXPECT_FALSE(nowhere.Ok());
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.Commit());
}

bool IsPipe(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Links, relative or not, are followed to the file they end at, which is
// replaced, and stay links.
TEST_F(FileCommitTest, ThroughLinksTheFileTheyEndAtIsReplaced) {
    ASSERT_TRUE(QDir().mkpath(TempPath("real")));
    ASSERT_TRUE(test::WriteFileBytes(TempPath("real/file"), "old bytes"));
    ASSERT_TRUE(QFile::link("real/file", TempPath("near")));
    ASSERT_TRUE(QFile::link(TempPath("near"), TempPath("far")));

    ASSERT_TRUE(WriteFileWhole(TempPath("far"), "new bytes"));

    EXPECT_EQ(test::ReadFileBytes(TempPath("real/file")), "new bytes");
    EXPECT_EQ(QFileInfo(TempPath("far")).symLinkTarget(), TempPath("near"));
    EXPECT_EQ(QFileInfo(TempPath("near")).symLinkTarget(), TempPath("real/file"));
    EXPECT_EQ(QDir(TempPath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});
}

// The target is checked again just before the rename: what took its place
// meanwhile, a pipe or a link, is no file to rename over.
TEST_F(FileCommitTest, ATargetThatStoppedBeingAFileIsLeftAsItIs) {
    ASSERT_TRUE(test::WriteFileBytes(TempPath("elsewhere"), "elsewhere"));
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a link");
        const QString path = TempPath("file");
        ASSERT_TRUE(test::WriteFileBytes(path, "old bytes"));
        ASSERT_TRUE(QFile::link(path, TempPath("link")));
        FileCommit file(TempPath("link"));
        ASSERT_TRUE(file.Write("new bytes"));

        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(pipe ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
                         : QFile::link(TempPath("elsewhere"), path));
        EXPECT_FALSE(file.Commit());

        EXPECT_EQ(pipe ? IsPipe(path) : QFileInfo(path).isSymLink(), true);
        EXPECT_EQ(test::ReadFileBytes(TempPath("elsewhere")), "elsewhere");
        EXPECT_EQ(QDir(TempPath("")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"elsewhere", "file", "link"}));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::remove(TempPath("link")));
    }
}

}  // namespace
}  // namespace nuvelo
