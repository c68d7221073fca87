// System colours follow the desktop's scheme while the program runs, the
// design's fixed greys stay readable on the scheme's backgrounds, and the
// verdict's green and red keep their hue and are read on any of them.
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <random>

#include "colour/hsl.h"
#include "main_form_test.h"
#include "qt_bridge.h"
#include "readable_colour.h"

namespace {

using qzt38::vcl::qt::ContrastRatio;
using qzt38::vcl::qt::ReadableTextColour;

// Puts palettes built here in force for the whole application and checks the colours that result,
// from the bare arithmetic up to the pixels of the running form. Base and Text stand for the
// fields, while the button colours also serve as the window's, so one face colour covers buttons,
// labels and form. The application palette is shared by the whole process, so both fixtures save
// it before a test and put it back afterwards. ReadableTextColour and the form take their system
// colours from that palette, which must therefore be set before either is examined.
QPalette Scheme(const char* base, const char* text, const char* button, const char* buttonText) {
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(base));
    palette.setColor(QPalette::Text, QColor(text));
    palette.setColor(QPalette::Button, QColor(button));
    palette.setColor(QPalette::Window, QColor(button));
    palette.setColor(QPalette::ButtonText, QColor(buttonText));
    palette.setColor(QPalette::WindowText, QColor(buttonText));
    return palette;
}

// Roles that Scheme does not set keep the values of a default QPalette.
const QPalette kLight = Scheme("#ffffff", "#000000", "#efefef", "#000000");
const QPalette kDark = Scheme("#1e1e1e", "#e0e0e0", "#353535", "#f0f0f0");
// The dark schemes of GTK's Adwaita and of a dark qt6ct palette, and a light
// one whose face is white.
const QPalette kAdwaitaDark = Scheme("#2d2d2d", "#eeeeec", "#353535", "#eeeeec");
const QPalette kQt6ctDark = Scheme("#232629", "#eff0f1", "#31363b", "#eff0f1");
const QPalette kWhiteFace = Scheme("#ffffff", "#000000", "#ffffff", "#000000");
// A dark face on which the red at exactly the minimum contrast is drawn just
// under it.
const QPalette kDarkGreyFace = Scheme("#1e1e1e", "#e0e0e0", "#323232", "#f0f0f0");
// A scheme whose own field text is faint on its field background.
const QPalette kFaint = Scheme("#c0c0c0", "#b0b0b0", "#c0c0c0", "#b8b8b8");

class SchemeTest : public ::testing::Test {
  protected:
    void SetUp() override { original = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(original); }
    QPalette original;
};

// The toolkit-free rule that every back end shares moves a colour's
// lightness to exactly the colours Qt's own conversions give.
TEST(SharedColourRule, HueSaturationAndLightnessAgreeWithTheToolkitsOwn) {
    // The fixed seed makes every run test the same 3000 colours.
    std::mt19937 random(38);
    for (int sample = 0; sample < 3000; ++sample) {
        const auto channel = [&] { return static_cast<std::uint8_t>(random() & 0xFFu); };
        // Braced initialisers are evaluated from left to right, so the three draws always go to
        // red, green and blue in this order.
        const qzt38::vcl::colour::Rgb rgb{channel(), channel(), channel()};
        const QColor qt(rgb.red, rgb.green, rgb.blue);
        const qzt38::vcl::colour::Hsl hsl = qzt38::vcl::colour::HslOf(rgb);
        // Compared for exact equality, not nearness. For a grey QColor reports a hue of -1, so
        // HslOf has to give the same.
        ASSERT_EQ(hsl.hue, qt.hslHueF()) << qt.name().toStdString();
        ASSERT_EQ(hsl.saturation, qt.hslSaturationF()) << qt.name().toStdString();
        ASSERT_EQ(hsl.lightness, qt.lightnessF()) << qt.name().toStdString();
        // Each sample is moved to all 256 lightness steps with its hue and saturation kept, the
        // way a text colour is made lighter or darker.
        for (int lightness = 0; lightness <= 255; ++lightness) {
            const float l = static_cast<float>(lightness) / 255.0f;
            // Compared as QRgb, that is as 8-bit channels: QColor's own equality also looks at the
            // colour model, so an HSL colour would not equal the same colour given as RGB.
            const QRgb expected = QColor::fromHslF(qt.hslHueF(), qt.hslSaturationF(), l).rgb();
            const qzt38::vcl::colour::Rgb got = qzt38::vcl::colour::RgbOf({hsl.hue, hsl.saturation, l});
            ASSERT_EQ(QColor(got.red, got.green, got.blue).rgb(), expected)
                << qt.name().toStdString() << " at lightness " << lightness;
        }
    }
}

TEST_F(SchemeTest, ContrastRatioRunsFromOneToTwentyOne) {
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21. The swapped
    // pair below shows that the order of the arguments does not matter.
    EXPECT_DOUBLE_EQ(qzt38::vcl::qt::ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(qzt38::vcl::qt::ContrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(qzt38::vcl::qt::ContrastRatio(QColor("#777777"), QColor("#777777")), 1.0);
    // The grey's luminance is about 0.181, which gives 1.05 / 0.231, or about 4.54.
    EXPECT_NEAR(qzt38::vcl::qt::ContrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);
}

TEST_F(SchemeTest, FixedGreysGiveWayWhereUnreadableAndHuesAndSystemColoursStay) {
    struct Case {
        const char* name;
        const QPalette* scheme;
        qzt38::vcl::TColor wanted;
        // A system colour, looked up in the scheme in force: clWindow is its Base and clBtnFace
        // its Button.
        qzt38::vcl::TColor background;
        QColor drawn;
    };
    // Grey 0x808080 on the face #353535 reaches a contrast of only about 3.1 and gives way to the
    // scheme's button text, #f0f0f0. The neutral state is fainter still but stays, being a system
    // colour. In kFaint the scheme's own text is no help either, so black is drawn.
    const Case cases[] = {
        {"black on a light field", &kLight, qzt38::vcl::clBlack, qzt38::vcl::clWindow, QColor("#000000")},
        {"black on a dark field", &kDark, qzt38::vcl::clBlack, qzt38::vcl::clWindow, QColor("#e0e0e0")},
        {"black on a dark face", &kDark, qzt38::vcl::clBlack, qzt38::vcl::clBtnFace, QColor("#f0f0f0")},
        {"grey on a dark face", &kDark, 0x808080, qzt38::vcl::clBtnFace, QColor("#f0f0f0")},
        {"white on a dark field", &kDark, qzt38::vcl::clWhite, qzt38::vcl::clWindow, QColor("#ffffff")},
        {"white on a light field", &kLight, qzt38::vcl::clWhite, qzt38::vcl::clWindow, QColor("#000000")},
        {"green on the design's face", &kLight, qzt38::vcl::clGreen, qzt38::vcl::clBtnFace,
         QColor(0, 128, 0)},
        {"red on the design's face", &kLight, qzt38::vcl::clRed, qzt38::vcl::clBtnFace, QColor(255, 0, 0)},
        {"green on a white face, readable as it is", &kWhiteFace, qzt38::vcl::clGreen, qzt38::vcl::clBtnFace,
         QColor(0, 128, 0)},
        {"the faint neutral state", &kDark, qzt38::vcl::clWindow, qzt38::vcl::clBtnFace, QColor("#1e1e1e")},
        {"window text on a dark field", &kDark, qzt38::vcl::clWindowText, qzt38::vcl::clWindow,
         QColor("#e0e0e0")},
        {"white where the scheme's text is faint too", &kFaint, qzt38::vcl::clWhite, qzt38::vcl::clWindow,
         QColor("#000000")},
    };
    for (const Case& c : cases) {
        // ReadableTextColour is given no palette, so the scheme has to be in force before the
        // call.
        QApplication::setPalette(*c.scheme);
        EXPECT_EQ(ReadableTextColour(c.wanted, c.background), c.drawn) << c.name;
    }
}

class SchemeChangeTest : public MainFormTest {
  protected:
    // The light scheme is set before the base class sets up the form, so the form starts out in a
    // known scheme whatever the desktop uses.
    void SetUp() override {
        original = QApplication::palette();
        QApplication::setPalette(kLight);
        MainFormTest::SetUp();
    }
    void TearDown() override {
        MainFormTest::TearDown();
        QApplication::setPalette(original);
    }
    // Reads the colour the widget is told to use, not what is drawn; the verdict test below grabs
    // pixels for that.
    static QColor Role(qzt38::vcl::TControl* control, QPalette::ColorRole role) {
        return WidgetOf(*control)->palette().color(role);
    }
    // Every colour of the window against the scheme now in use.
    void ExpectColoursOf(const QPalette& scheme, const char* name) {
        const QColor face = scheme.color(QPalette::Button);
        EXPECT_EQ(WindowOf(*form)->palette().color(QPalette::Window), face) << name;
        EXPECT_EQ(WindowOf(*form)->Client()->palette().color(QPalette::Window), face) << name;
        for (qzt38::vcl::TLabel* label : {form->laAmbidOrig, form->laLessAmib, form->laAmbigFrmLessAmbig}) {
            EXPECT_EQ(Role(label, QPalette::Window), face) << name << " " << label->Name();
            // The labels take the field text's colour, not the button text's. In kDark the two
            // differ, #e0e0e0 against #f0f0f0, so a mix-up shows there, while in kLight both are
            // black.
            EXPECT_EQ(Role(label, QPalette::WindowText), scheme.color(QPalette::Text))
                << name << " " << label->Name();
        }
        for (qzt38::vcl::TEdit* edit : {form->eAmbigOrig, form->eLessAmbig, form->eOrigFrmLessAmbig})
            EXPECT_EQ(Role(edit, QPalette::Text), scheme.color(QPalette::Text))
                << name << " " << edit->Name();
        EXPECT_EQ(Role(form->Memo1, QPalette::Text), scheme.color(QPalette::Text)) << name;
        // Only the background is common to all states; the text colour depends on the verdict, so
        // the callers check it.
        EXPECT_EQ(Role(form->laCheckMatch, QPalette::Window), face) << name;
    }
    QPalette original;
};

TEST_F(SchemeChangeTest, EveryColourFollowsTheSchemeWhileTheWindowRuns) {
    WindowOf(*form)->show();
    ExpectColoursOf(kLight, "light at start");
    EXPECT_EQ(Role(form->laCheckMatch, QPalette::WindowText), kLight.color(QPalette::Base));
    QApplication::setPalette(kDark);
    // No events are processed in between, so the window must have followed by the time setPalette
    // returns.
    ExpectColoursOf(kDark, "after the switch to dark");
    EXPECT_EQ(Role(form->laCheckMatch, QPalette::WindowText), kDark.color(QPalette::Base)) << "neutral";
    QTest::mouseClick(ButtonOf(form->buToOriginal), Qt::LeftButton);
    // Only the hue is compared, as the lightness may have been moved to make the red readable on
    // the dark face.
    EXPECT_EQ(Role(form->laCheckMatch, QPalette::WindowText).hslHue(), 0) << "mismatch stays red";
    QApplication::setPalette(kLight);
    ExpectColoursOf(kLight, "back to light");
    // The exact red is back, which shows that the colour is worked out anew from the designed one
    // and not from the shade used on the dark face.
    EXPECT_EQ(Role(form->laCheckMatch, QPalette::WindowText), QColor(255, 0, 0));
}

// The verdict as drawn: its text colour, and the pixels of the label grabbed
// from the screen, against the background the label actually shows.
TEST_F(SchemeChangeTest, TheVerdictIsReadOnEverySchemeAndExactlyAsDesignedOnItsFace) {
    // Hides the function Scheme within this test.
    struct Scheme {
        const char* name;
        const QPalette* palette;
    };
    const Scheme schemes[] = {
        {"the design's light face", &kLight},
        {"a white face", &kWhiteFace},
        {"a dark scheme", &kDark},
        {"Adwaita dark", &kAdwaitaDark},
        {"a dark qt6ct palette", &kQt6ctDark},
        {"a dark grey face", &kDarkGreyFace},
    };
    struct Verdict {
        const char* what;
        // Empty stands for the mismatch: nothing is converted then, and eLessAmbig gets a text of
        // its own.
        QString original;  // typed before converting and checking
        QColor designed;
    };
    const Verdict verdicts[] = {{"match", "Hello", QColor(0, 128, 0)}, {"mismatch", "", QColor(255, 0, 0)}};
    WindowOf(*form)->show();
    QLabel* label = LabelOf(form->laCheckMatch);
    for (const Scheme& scheme : schemes) {
        QApplication::setPalette(*scheme.palette);
        for (const Verdict& verdict : verdicts) {
            const std::string what = std::string(verdict.what) + " on " + scheme.name;
            // Set before the conversion, which reads it. For the mismatch the field is left empty
            // while eLessAmbig holds a text, so the decoding cannot equal it.
            form->eAmbigOrig->SetText(qzt38::vcl::qt::FromQString(verdict.original));
            if (!verdict.original.isEmpty()) QTest::mouseClick(ButtonOf(form->buToLessAmbig), Qt::LeftButton);
            if (verdict.original.isEmpty()) form->eLessAmbig->SetText("eLessAmbig");
            QTest::mouseClick(ButtonOf(form->buToOriginal), Qt::LeftButton);
            const QColor drawn = Role(form->laCheckMatch, QPalette::WindowText);
            const QImage pixels = label->grab().toImage();
            // The corner pixel is taken as background; the next check would notice a glyph
            // reaching into it.
            const QColor background = pixels.pixelColor(0, 0);
            EXPECT_EQ(background, scheme.palette->color(QPalette::Button)) << what;
            // The text's own colour, where a glyph covers a whole pixel.
            double strongest = 1.0;
            // Smoothed glyph edges are blends of text and background and contrast less than the
            // text itself, so the greatest ratio found belongs to a fully covered pixel.
            for (int y = 0; y < pixels.height(); ++y) {
                for (int x = 0; x < pixels.width(); ++x)
                    strongest = std::max(strongest, ContrastRatio(pixels.pixelColor(x, y), background));
            }
            EXPECT_NEAR(strongest, ContrastRatio(drawn, background), 0.05) << what;
            // On the design's own face the colours stay as designed whatever their contrast: red
            // on #efefef comes to only about 3.5.
            if (background != qzt38::vcl::qt::kDesignFace) {
                EXPECT_GE(strongest, qzt38::vcl::qt::kMinimumTextContrast)
                    << what << ": the drawn text, " << drawn.name().toStdString();
            }
            // Only lightness may be moved, so green keeps hue 120 and red hue 0 on every scheme.
            EXPECT_EQ(drawn.hslHue(), verdict.designed.hslHue()) << what;
            if (background == qzt38::vcl::qt::kDesignFace) {
                EXPECT_EQ(drawn, verdict.designed) << what;
            } else {
                // The palette's colour is held to the aim and the grabbed pixels to the minimum,
                // since a colour can be drawn slightly weaker than it was calculated.
                EXPECT_GE(ContrastRatio(drawn, background), qzt38::vcl::qt::kTextContrastAim) << what;
                // A colour that already reaches the aim must not be touched: green on white has
                // about 5.1 and stays (0, 128, 0).
                if (ContrastRatio(verdict.designed, background) >= qzt38::vcl::qt::kTextContrastAim) {
                    EXPECT_EQ(drawn, verdict.designed) << what << ": readable as designed";
                }
            }
        }
        // The neutral state stays faint: the field background's colour.
        TypeText(EditOf(form->eAmbigOrig), "x");
        // The typed character changes eAmbigOrig, which takes the verdict back, so the next scheme
        // starts from the neutral state.
        EXPECT_EQ(Role(form->laCheckMatch, QPalette::WindowText), scheme.palette->color(QPalette::Base))
            << scheme.name;
    }
}

}  // namespace
