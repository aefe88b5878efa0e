// The generated music font, as the program loads it: from AppFolder as an
// application font, drawn by Qt at the size where its em spans four staff spaces.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>

#include "glyphs/zelf31_codes.h"
#include "platform/paths.h"

namespace {

using namespace nuvelo;

// Every pixel measurement is divided by this to give staff spaces, so one pixel is 0.025 staff
// spaces.
constexpr int kSpace = 40;      // pixels per staff space while measuring
// 1/40 × 1.25 = 0.03125 staff spaces, which is 1.25 pixels, so a measured edge may be off by one
// whole pixel of rounding.
constexpr double kTolerance = 1.0 / kSpace * 1.25;   // staff spaces: about a pixel

void EnsureGuiApplication() {
    // An existing GUI application is reused, so several suites in one binary construct it at most
    // once.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    // These are static because QGuiApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "tests_glyphs";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the static destructors crashes.
    new QGuiApplication(argc, argv);
}

// Searches the table linearly by code and returns nullptr when no entry has that code.
const ZelF31GlyphInfo* Find(int code) {
    for (const auto& g : ZelF31GlyphTable) {
        if (g.code == code) {
            return &g;
        }
    }
    return nullptr;
}

struct Box {
    double left, top, right, bottom;  // staff spaces from the cell's top-left, y downward
    double Width() const { return right - left; }
    double CentreX() const { return (left + right) / 2; }
    double CentreY() const { return (top + bottom) / 2; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.left << ", " << b.top << ") .. (" << b.right << ", " << b.bottom << ")";
}

// Returns the codes that are in a but not in b. Both sets are sorted, as std::set_difference
// needs.
std::set<int> Difference(const std::set<int>& a, const std::set<int>& b) {
    std::set<int> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

class ZelF31FontTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests. fontId_ stays -1 if Qt cannot load the file, and the
    // tests assert on that.
    static void SetUpTestSuite() {
        EnsureGuiApplication();
        fontId_ = QFontDatabase::addApplicationFont(AppFile("ZELF31_.TTF"));
    }

    static QFont MusicFont() {
        QFont font("ZelF31");
        // 4 × 40 = 160 pixels, so the em spans four staff spaces of kSpace pixels.
        font.setPixelSize(4 * kSpace);
        // Without hinting, the outlines are not snapped to the pixel grid, so measured edges stay
        // near the table's fractional values.
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    // Paints one character with its cell's top-left corner at a known point, the
    // baseline 5.55 staff spaces below it, and returns the ink's bounding box. Only
    // the neighbourhood of where the table expects the ink is painted and searched:
    // ink that strays further shows as ink touching the edge.
    static std::optional<Box> InkOf(const ZelF31GlyphInfo& g, char16_t ch) {
        const double margin = 2.0;
        // A glyph whose table ink has no width counts as blank and is searched in a fixed area 2
        // by 10 staff spaces.
        const bool blank = g.inkRight <= g.inkLeft;
        const Box around = blank ? Box{0, 0, 2, 10} : Box{g.inkLeft, g.inkTop, g.inkRight, g.inkBottom};
        // Places the cell origin so the expected ink starts margin staff spaces inside the image.
        // For the blank box this gives ceil((2 − 0) × 40) = 80 pixels on both axes.
        const int originX = int(std::ceil((margin - around.left) * kSpace));
        const int originY = int(std::ceil((margin - around.top) * kSpace));
        // The image holds the expected ink, a margin on each side and two pixels for rounding. The
        // blank box gives (2 + 4) × 40 + 2 = 242 by (10 + 4) × 40 + 2 = 562 pixels.
        QImage image(int((around.Width() + 2 * margin) * kSpace) + 2,
                     int((around.bottom - around.top + 2 * margin) * kSpace) + 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter is scoped so it ends before the pixels are read.
            QPainter p(&image);
            p.setFont(MusicFont());
            p.setPen(Qt::black);
            // drawText takes the baseline point, hence 5.55 × 40 = 222 pixels below the cell top.
            p.drawText(QPointF(originX, originY + 5.55 * kSpace), QString(QChar(ch)));
        }
        // These are sentinels: right stays -1 when no pixel is dark enough, which marks the glyph
        // as having no ink.
        int left = image.width(), top = image.height(), right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(line[x]) < 128) {   // at least half covered
                    left = std::min(left, x);
                    // Right and bottom are exclusive, so a single dark pixel at x = 80 spans
                    // 80..81, one pixel wide.
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        if (right < 0) {
            return std::nullopt;
        }
        const double s = kSpace;
        // Subtracting the origin makes the box relative to the cell's top-left. For example, dark
        // pixels starting at 80 with originX 80 give left 0.
        return Box{(left - originX) / s, (top - originY) / s, (right - originX) / s, (bottom - originY) / s};
    }

    // Holds the index from addApplicationFont. It is -1 until the suite is set up, or when loading
    // failed.
    static inline int fontId_ = -1;
};

TEST_F(ZelF31FontTest, LoadsFromAppFolderUnderTheFaceZelF31) {
    // The path goes into the failure message, so a missing file is easy to find.
    ASSERT_GE(fontId_, 0) << AppFile("ZELF31_.TTF").toStdString();
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(fontId_), QStringList{"ZelF31"});
    // The start-up check asks for the face by name and reads back what it got.
    EXPECT_EQ(QFontInfo(QFont("ZelF31")).family(), "ZelF31");
}

TEST_F(ZelF31FontTest, MapsExactlyTheTableCodesAtTheByteAndItsPrivateUseForm) {
    // The font is read straight from the file rather than through the font database, so the
    // character map tested is the file's own.
    const QRawFont raw(AppFile("ZELF31_.TTF"), 4 * kSpace, QFont::PreferNoHinting);
    ASSERT_TRUE(raw.isValid());
    std::set<int> table;
    for (const auto& g : ZelF31GlyphTable) {
        table.insert(g.code);
    }
    EXPECT_EQ(static_cast<int>(table.size()), ZelF31GlyphCount);
    std::set<int> mapped, mappedPrivate;
    // Qt answers for some characters itself: controls below 32 (a tab draws as the
    // space) and the no-break space.
    for (int code = 32; code < 256; ++code) {
        // QChar::Nbsp is 0xA0 and is skipped, as the comment above explains.
        if (code == QChar::Nbsp) {
            continue;
        }
        if (raw.supportsCharacter(char32_t(code))) {
            mapped.insert(code);
        }
        // Checks the same glyph under its private-use form, for example code 78 at U+F04E.
        if (raw.supportsCharacter(char32_t(0xF000 + code))) {
            mappedPrivate.insert(code);
        }
    }
    // Two one-sided differences are used, so a failure lists the extra codes and the missing codes
    // separately.
    EXPECT_EQ(Difference(mapped, table), std::set<int>{});
    EXPECT_EQ(Difference(table, mapped), std::set<int>{});
    // The private-use form must cover exactly the table's codes as well.
    EXPECT_EQ(mappedPrivate, table);

    // One glyph per code besides .notdef.
    const QByteArray maxp = raw.fontTable("maxp");
    // maxp starts with a 4-byte version followed by the 16-bit glyph count, so six bytes are
    // needed to read it.
    ASSERT_GE(maxp.size(), 6);
    EXPECT_EQ(qFromBigEndian<quint16>(maxp.constData() + 4), ZelF31GlyphCount + 1);
}

TEST_F(ZelF31FontTest, CellTopIsTheAscentWithTheEmSpanningFourStaffSpaces) {
    const QRawFont raw(AppFile("ZELF31_.TTF"), 4 * kSpace, QFont::PreferNoHinting);
    ASSERT_TRUE(raw.isValid());
    // At 160 pixels per em, an ascent of 222 pixels is 2775 font units and a descent of 178 pixels
    // is 2225 units, together ten staff spaces.
    EXPECT_EQ(raw.unitsPerEm(), 2000);
    EXPECT_NEAR(raw.ascent(), 5.55 * kSpace, 0.01);
    EXPECT_NEAR(raw.descent(), 4.45 * kSpace, 0.01);
    // The looser half-pixel bound allows for QFontMetricsF rounding the ascent of the rendered
    // font.
    EXPECT_NEAR(QFontMetricsF(MusicFont()).ascent(), 5.55 * kSpace, 0.5);
}

TEST_F(ZelF31FontTest, EveryGlyphsInkLiesWhereTheTablePutsItsAnchor) {
    ASSERT_GE(fontId_, 0);
    for (const auto& g : ZelF31GlyphTable) {
        const bool blank = g.inkRight <= g.inkLeft;
        // Base 0 draws the byte code itself and 0xF000 draws its private-use form; both must put
        // ink in the same place.
        for (const char16_t base : {char16_t(0), char16_t(0xF000)}) {
            SCOPED_TRACE(testing::Message() << "code " << int(g.code) << " " << g.name << " at U+"
                                            << std::hex << int(base + g.code));
            const auto ink = InkOf(g, char16_t(base + g.code));
            // A blank glyph must leave no pixel that is at least half covered.
            if (blank) {
                EXPECT_FALSE(ink.has_value());
                continue;
            }
            ASSERT_TRUE(ink.has_value());
            EXPECT_NEAR(ink->left, g.inkLeft, kTolerance) << *ink;
            EXPECT_NEAR(ink->top, g.inkTop, kTolerance) << *ink;
            EXPECT_NEAR(ink->right, g.inkRight, kTolerance) << *ink;
            EXPECT_NEAR(ink->bottom, g.inkBottom, kTolerance) << *ink;
        }
    }
}

// Where the drawing procedures expect signs, measured on the painted font.
TEST_F(ZelF31FontTest, SignsSitWhereTheDrawingProceduresExpectThem) {
    struct Case {
        int code;
        const char* what;
        // Fields left unset are not checked for that case.
        std::optional<double> centreX, centreY, width, top, bottom;
    };
    // For the black head, centreX 0.59 is half its width of 1.18, so its ink starts at the cell's
    // left edge.
    const Case cases[] = {
        {78, "black head centred 5.55 below the cell top", 0.59, 5.55, 1.18, {}, {}},
        {119, "whole head centred 5.55 below the cell top", {}, 5.55, 1.836, {}, {}},
        {35, "sharp centred 5.5 below the cell top", {}, 5.5, {}, {}, {}},
        {33, "koron, unscaled", {}, {}, 1.2, {}, {}},
        {60, "sori, scaled to fit one and a half spaces", {}, {}, 1.347, {}, {}},
        {52, "time-signature digit fills half the staff", {}, 5.5, {}, 4.5, 6.5},
        {91, "final bar stands on the bottom line, four spaces high", {}, {}, 0.5, 1.5, 5.5},
        {45, "rest bar: three puts 0.1 apart sit on the middle line or hang from the fourth", 0.55, 5.5, 1.1, 5.4, 5.6},
        {216, "augmentation dot", 0.35, 4.9, 0.4, {}, {}},
        {249, "fingering circle", 0.49, 5.05, 1.7, {}, {}},
        {145, "measure-repeat sign centred on the middle line and x + 1.25", 1.254, 4.452, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ": " << c.what);
        const ZelF31GlyphInfo* g = Find(c.code);
        ASSERT_NE(g, nullptr);
        // Only the private-use form is measured here; the per-glyph test above compares both
        // forms.
        const auto ink = InkOf(*g, char16_t(0xF000 + c.code));
        ASSERT_TRUE(ink.has_value());
        if (c.centreX) {
            EXPECT_NEAR(ink->CentreX(), *c.centreX, kTolerance) << *ink;
        }
        if (c.centreY) {
            EXPECT_NEAR(ink->CentreY(), *c.centreY, kTolerance) << *ink;
        }
        if (c.width) {
            EXPECT_NEAR(ink->Width(), *c.width, kTolerance) << *ink;
        }
        if (c.top) {
            EXPECT_NEAR(ink->top, *c.top, kTolerance) << *ink;
        }
        if (c.bottom) {
            EXPECT_NEAR(ink->bottom, *c.bottom, kTolerance) << *ink;
        }
    }
}

TEST(ZelF31CodesTest, KoronAndSoriAreNotSwapped) {
    // These are asserted first so the dereferences below never touch nullptr.
    ASSERT_NE(Find(ZelF31_33_accidentalKoron), nullptr);
    ASSERT_NE(Find(ZelF31_60_accidentalSori), nullptr);
    // Codes 33 and 60 must have different smufl values, so exchanging the two table entries fails
    // here.
    EXPECT_EQ(Find(33)->smufl, U'\uE460');
    EXPECT_EQ(Find(60)->smufl, U'\uE461');
}

}  // namespace
