/*
 * Tests two windows that load on demand and stay hidden. EnsureLoaded runs the load step only
 * while the window is not loaded, Unload clears that state, and ShowWindow loads it again before
 * showing it. FMeter also holds 35 Dastgah checkboxes whose fore-colour number is stored and read
 * back. OpenDFile empties its two text boxes each time it loads.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "forms/fmeter.h"
#include "forms/open_dfile.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

class HiddenWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApplication(); }
};

TEST_F(HiddenWindowsTest, FMeterLoadsOncePerLoadAndStaysHidden) {
    FMeter meter;
    int loads = 0;
    meter.onLoad = [&] { ++loads; };
    EXPECT_FALSE(meter.IsLoaded());
    // The second call finds the window loaded and does not run onLoad again.
    meter.EnsureLoaded();
    meter.EnsureLoaded();
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(meter.isVisible());
    meter.Unload();
    // After Unload, ShowWindow loads again (second onLoad) and, unlike EnsureLoaded, makes it
    // visible.
    meter.ShowWindow();
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(meter.isVisible());
}

TEST_F(HiddenWindowsTest, FMeterKeySignatureBoxesHoldPlainNumbers) {
    FMeter meter;
    meter.show();
    // Each box is named by its index and stays hidden in the shown window. The stored numbers run
    // from 3·0−7 = −7 to 3·34−7 = 95, which checks that negatives round-trip too.
    for (int i = 0; i < 35; ++i) {
        QCheckBox* box = meter.Dastgah[static_cast<std::size_t>(i)];
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->objectName(), QString("Dastgah(%1)").arg(i));
        EXPECT_FALSE(box->isVisible()) << i;
        SetForeColorNumber(box, 3 * i - 7);
    }
    EXPECT_EQ(ForeColorNumber(meter.Dastgah[0]), -7);
    EXPECT_EQ(ForeColorNumber(meter.Dastgah[34]), 95);
    EXPECT_EQ(meter.MMControl1, nullptr);
}

TEST_F(HiddenWindowsTest, OpenDFileEmptiesItsTextsWhenLoaded) {
    OpenDFile holder;
    holder.Text1->setText("/scores/a.zel");
    holder.FarTxt->setText("title");
    // Loading clears texts set before it. A second EnsureLoaded while loaded keeps the new text,
    // and only a load after Unload clears it again.
    holder.EnsureLoaded();
    EXPECT_EQ(holder.Text1->text(), "");
    EXPECT_EQ(holder.FarTxt->text(), "");
    holder.Text1->setText("/scores/b.zel");
    holder.EnsureLoaded();  // already loaded: kept
    EXPECT_EQ(holder.Text1->text(), "/scores/b.zel");
    holder.Unload();
    holder.EnsureLoaded();
    EXPECT_EQ(holder.Text1->text(), "");
    EXPECT_FALSE(holder.isVisible());
}

}  // namespace
}  // namespace nuvelo
