// A file written whole or not at all, on a disk that fills up on the way.
#include <QDir>
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace nuvelo
