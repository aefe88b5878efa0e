/*
 * Checks that QtClipboard sets, reads and clears the desktop clipboard once a Qt application
 * exists, and that a second instance sees the same text.
 */
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

TEST(QtClipboardTest, SetsReadsAndClearsTheDesktopsText) {
    test::EnsureQtApplication();
    QtClipboard board;
    board.SetText(QStringLiteral("Zel5 Paste Data"));
    EXPECT_EQ(board.Text(), "Zel5 Paste Data");
    EXPECT_EQ(QtClipboard().Text(), "Zel5 Paste Data") << "one clipboard, whoever asks";
    board.Clear();
    EXPECT_TRUE(board.Text().isEmpty());
}

}  // namespace
}  // namespace nuvelo
