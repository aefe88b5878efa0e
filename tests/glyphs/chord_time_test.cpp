#include <gtest/gtest.h>

#include "glyphs/chord_symbols.h"
#include "glyphs/time_signatures.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;

TEST(DrawChordSymbol, CodesInAndOutOfTheNameTables) {
    struct Case {
        int root, type;  // character codes of columns 10 and 11
        const char* text;  // nullptr: nothing printed
    };
    const Case cases[] = {
        {'B', 'I', "C 7"},
        {'Y', 'B', "Bb m"},
        {'L', 'L', "A# m(maj7)"},
        {'Z', 'M', "B dim7"},
        {'C', 'K', "C# maj7"},
        {'P', 'E', "Db sus2"},
        {'N', 'A', "  M"},  // the flat list's blank root; the type still shows
        {'B', '@', "C "},   // type 64 is the empty name
        // No chord: a single blank.
        {'M', 'I', " "},
        {'M', 'N', " "},
        {'A', 'B', " "},
        {'0', 'B', " "},
        {'B', ' ', " "},
        {'a', ' ', " "},
        {0xE1, ' ', " "},
        // Beyond the tables.
        {'a', 'A', nullptr},
        {'[', 'A', nullptr},
        {'B', 'N', nullptr},
        {'B', 'a', nullptr},
        {0xE1, 'A', nullptr},
    };
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::to_string(c.root) + "/" + std::to_string(c.type) + " edit " + std::to_string(edit));
            RenderRig rig;
            rig.SetEditMode(edit);
            rig.state.DrawX = 12;
            rig.state.GlyphY = 30;
            rig.pic.SetFontName(QStringLiteral("Arial"));
            rig.pic.SetFontSize(11);
            DrawChordSymbol(rig.rc, 14.5, 33, c.root, c.type);

            const auto texts = rig.pic.Texts();
            if (c.text == nullptr) {
                EXPECT_TRUE(texts.empty());
                EXPECT_EQ(rig.pic.FontName(), QStringLiteral("Arial"));
                EXPECT_EQ(rig.pic.FontSize(), 11);
            } else {
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0].text, QString::fromLatin1(c.text));
                EXPECT_EQ(texts[0].font.name, QStringLiteral("DejaVu Sans"));
                EXPECT_EQ(texts[0].font.size, 15);
                EXPECT_NEAR(rig.Units(texts[0].x), 14.5, kTol);
                EXPECT_NEAR(rig.Units(texts[0].y), 33, kTol);
                EXPECT_EQ(rig.pic.FontName(), QStringLiteral("ZelF31"));
                EXPECT_EQ(rig.pic.FontSize(), 30);
            }
            EXPECT_EQ(rig.state.DrawX, 12);
            EXPECT_EQ(rig.state.GlyphY, 30);
        }
    }
}

TEST(DrawTimeSignature, DrawnOrRefusedByView) {
    struct Case {
        const char* numerator;
        const char* denominator;
        bool edit;
        bool drawn;
    };
    const Case cases[] = {
        {"4", "4 ", false, true},
        {"4", "4 ", true, true},
        {"4", "16", false, true},
        {"4", "16", true, true},
        // Plain view refuses a denominator above 16 and free rhythm; edit view shows them.
        {"4", "32", false, false},
        {"4", "32", true, true},
        {"0", "4 ", false, false},
        {"0", "4 ", true, true},
        {"12", "8 ", false, true},
        // Empty or blank texts are refused in both views.
        {"", "4 ", false, false},
        {"", "4 ", true, false},
        {"4", "  ", true, false},
        {"  ", "4 ", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.numerator + "'/'" + c.denominator + "' edit " + std::to_string(c.edit));
        RenderRig rig;
        rig.SetEditMode(c.edit);
        rig.state.StaffY = 40;
        rig.state.DrawX = 12;
        rig.state.NoteSpacing = 1.2;
        rig.state.GlyphY = 3;
        rig.state.ActiveLine = 0;  // the header in edit view prints both numbers
        DrawTimeSignature(rig.rc, QByteArray(c.numerator), QByteArray(c.denominator));
        const auto texts = rig.pic.Texts();
        if (!c.drawn) {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(rig.state.DrawX, 12);
            EXPECT_EQ(rig.state.GlyphY, 3);
            continue;
        }
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].bytes, QByteArray(c.numerator));
        EXPECT_NEAR(rig.Units(texts[0].x), 12, kTol);
        EXPECT_NEAR(rig.Units(texts[0].y), 40 - 8.5, kTol);
        EXPECT_EQ(texts[1].bytes, QByteArray(c.denominator));
        EXPECT_NEAR(rig.Units(texts[1].x), 12, kTol);
        EXPECT_NEAR(rig.Units(texts[1].y), 40 - 6.5, kTol);
        EXPECT_EQ(texts[0].font.size, 30);
        EXPECT_NEAR(rig.state.GlyphY, 40 - 6.5, kTol);
        EXPECT_NEAR(rig.state.DrawX, 12 + 5 * 1.2, kTol);
    }
}

// A rhythm change: its label ends on the denominator; in edit view the
// numerator is printed half a unit to its left so that it stays in sight.
TEST(DrawTimeSignature, RhythmChangeElement) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.doc.ScoreLines[7] = "RHYTM3/4";
        rig.doc.ScoreLineCount = 7;
        rig.state.ActiveLine = 7;
        rig.state.StaffY = 40;
        rig.state.DrawX = 12;
        DrawTimeSignature(rig.rc, QByteArray("3"), QByteArray("4 "));

        const ScoreLabel& label = rig.labels.L(7);
        EXPECT_EQ(label.CaptionCodes(), QByteArray("4 "));
        EXPECT_TRUE(label.Visible());
        EXPECT_NEAR(rig.Units(label.Left()), 12, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), 40 - 6.5, kTol);
        const auto numerators = rig.Printed("3");
        ASSERT_EQ(numerators.size(), 1u);
        EXPECT_NEAR(rig.Units(numerators[0].x), edit ? 11.5 : 12, kTol);
        EXPECT_NEAR(rig.Units(numerators[0].y), 40 - 8.5, kTol);
        // Plain view prints the denominator under its label; edit view only labels it.
        EXPECT_EQ(rig.Printed("4 ").size(), edit ? 0u : 1u);
        EXPECT_NEAR(rig.state.DrawX, 17, kTol);
    }
}

}  // namespace
}  // namespace nuvelo
