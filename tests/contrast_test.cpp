// Telling lit dots from unlit ones by more than colour: the contrast of two colours for
// four kinds of vision, the ring's colour that follows from it, and the word the clock
// gives once when a pair of colours falls below 3:1.

#include "core/contrast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/contrast_notice.h"
#include "core/tessaron.h"
#include "tests/fake_platform.h"

namespace tessaron::contrast_test {
namespace {

constexpr Colour kBlack = rgb(0, 0, 0), kWhite = rgb(255, 255, 255), kRed = rgb(255, 0, 0);
constexpr Colour kGreen = rgb(0, 128, 0);
constexpr Colour kLightWindow = rgb(239, 239, 239), kDarkWindow = rgb(53, 53, 53);

TEST(Contrast, TheRatioOfTwoColoursForNormalVision) {
  struct Case {
    const char* name;
    Colour a, b;
    double ratio;
    double within;
  };
  // The two dark greys sit on either side of sRGB's knee (0.04045, between 10 and 11 of
  // 255) and in the curve above it: a knee or a curve misplaced moves them.
  const Case cases[] = {
      {"black and white, the widest", kBlack, kWhite, 21.0, 1e-9},
      {"red on black", kRed, kBlack, 5.252, 1e-3},
      {"equal colours", kGreen, kGreen, 1.0, 1e-12},
      {"green on red, a common choice", kGreen, kRed, 1.2848, 1e-4},
      {"grey 50 on black: the power curve", rgb(50, 50, 50), kBlack, 1.63792, 1e-5},
      {"grey 11 on black: just above the knee", rgb(11, 11, 11), kBlack, 1.066931, 1e-6},
      {"grey 10 on black: on the straight line", rgb(10, 10, 10), kBlack, 1.060705, 1e-6},
      {"blue on black: its small weight", rgb(0, 0, 255), kBlack, 2.444, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, c.within);
    EXPECT_DOUBLE_EQ(contrastRatio(c.b, c.a), contrastRatio(c.a, c.b)) << "symmetric";
  }
}

TEST(Contrast, TheLowestRatioAcrossTheFourVisionsNamesTheVision) {
  struct Case {
    const char* name;
    Colour a, b;
    double ratio;
    Vision vision;
  };
  const Case cases[] = {
      {"red on black: a protanope's dark red", kRed, kBlack, 3.285, Vision::Protan},
      {"red on white: a deuteranope's", kRed, kWhite, 3.197, Vision::Deutan},
      {"sky blue on pale cyan: a tritanope's", rgb(0, 128, 255), rgb(128, 255, 255), 2.532,
       Vision::Tritan},
      {"green on red: low for everyone, lowest for normal vision", kGreen, kRed, 1.285,
       Vision::Normal},
      {"greys look alike to every eye", kBlack, kDarkWindow, 1.712, Vision::Normal},
      {"black and white stay 21 for all", kBlack, kWhite, 21.0, Vision::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VisionContrast lowest = lowestContrast(c.a, c.b);
    EXPECT_NEAR(lowest.ratio, c.ratio, 2e-3);
    EXPECT_EQ(lowest.vision, c.vision);
    const VisionContrast swapped = lowestContrast(c.b, c.a);
    EXPECT_DOUBLE_EQ(swapped.ratio, lowest.ratio);
    EXPECT_LE(lowest.ratio, contrastRatio(c.a, c.b)) << "never above normal vision's";
  }
}

TEST(Contrast, TheRingTakesTheWindowTextWhereTheOffColourWouldNotShow) {
  struct Case {
    const char* name;
    Colour off;
    WindowColours window;
    Colour ring;
  };
  const Case cases[] = {
      {"black on a light window: its own colour", kBlack, {kLightWindow, kBlack}, kBlack},
      {"black on a dark window: the text's", kBlack, {kDarkWindow, kWhite}, kWindowText},
      {"transparent: the window's own colour", kButtonFace, {kLightWindow, kBlack}, kWindowText},
      {"red on white passes for every eye", kRed, {kWhite, kBlack}, kRed},
      {"red on a dark grey: a protanope loses it", kRed, {kDarkWindow, kWhite}, kWindowText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ringColour(c.off, c.window), c.ring);
  }
}

// The offer names the menu item as the menu shows it, without its access letter, however a
// language marks it; with the rings on there is nothing to offer.
TEST(Contrast, TheNoticeNamesTheRingsItemWithoutItsAccessLetter) {
  struct Case {
    const char* caption;
    const char* named;
  };
  const Case cases[] = {
      {"Unlit &Dots as Rings", "Unlit Dots as Rings in the Options menu"},
      {"消灯した点をリング表示(&D)", "消灯した点をリング表示 in the Options menu"},
      {"Rings (&R)", "Rings in the Options menu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const auto notice = contrastNotice(kGreen, kRed, kWhite, false, c.caption);
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->text.find(c.named), std::string::npos) << notice->text;
    EXPECT_EQ(notice->action, "Draw Rings");
  }
  const auto ringsOn = contrastNotice(kGreen, kRed, kWhite, true, "Unlit &Dots as Rings");
  ASSERT_TRUE(ringsOn.has_value());
  EXPECT_EQ(ringsOn->text,
            "Lit and unlit dots are hard to tell apart: their contrast is 1.28:1 with normal "
            "colour vision, below the 3:1 needed.");
  EXPECT_EQ(ringsOn->action, "");
  EXPECT_FALSE(contrastNotice(kRed, kBlack, kWhite, false, "Unlit &Dots as Rings").has_value());
}

// The clock with the fake desktop: its window white unless a case says otherwise.
struct ContrastWarning : ::testing::Test {
  test::FakePlatform platform;
  Tessaron core{platform};
  void SetUp() override { core.Form_Load(); }
  std::vector<std::string> notices() const { return platform.callsStartingWith("showNotice"); }
  void choose(Command command, Colour colour) {
    platform.colourAnswers.push_back(colour);
    core.run(command);
  }
};

TEST_F(ContrastWarning, GreenOnRedIsToldAndSpokenOnceWithTheRatioAndTheRings) {
  choose(Command::On, kGreen);
  EXPECT_EQ(notices().size(), 0u) << "green on black passes";
  choose(Command::Off, kRed);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_NE(platform.notice.find("1.28:1"), std::string::npos) << platform.notice;
  EXPECT_NE(platform.notice.find("Unlit Dots as Rings"), std::string::npos) << platform.notice;
  EXPECT_EQ(platform.noticeAction, "Draw Rings");
  EXPECT_EQ(platform.announcements, std::vector<std::string>{platform.notice});
  // The same pair again, a cancelled chooser, a tick: nothing more.
  choose(Command::Off, kRed);
  core.run(Command::On);
  core.Timer1_Timer();
  EXPECT_EQ(notices().size(), 1u);
  EXPECT_EQ(platform.announcements.size(), 1u);
  // The offer turns the rings on, as the menu would, and says so.
  platform.onNoticeAction();
  EXPECT_TRUE(core.item(Command::Rings).Checked);
  EXPECT_TRUE(core.dotLook().rings);
  EXPECT_EQ(platform.announcements.back(), "Unlit dots drawn as rings");
}

TEST_F(ContrastWarning, AFailingPairIsToldAgainOnceAPassingOneCameBetween) {
  choose(Command::On, kGreen);  // on black: passes for every eye
  EXPECT_EQ(notices().size(), 0u);
  platform.announcements.clear();
  choose(Command::Off, kRed);  // green on red: below 3:1
  EXPECT_EQ(notices().size(), 1u);
  choose(Command::Off, kBlack);  // passes: nothing said, the next failure told anew
  choose(Command::Off, kRed);
  EXPECT_EQ(notices().size(), 2u);
  EXPECT_EQ(platform.announcements.size(), 2u);
}

TEST_F(ContrastWarning, PassingPairsSayNothing) {
  struct Case {
    const char* name;
    WindowColours window;
  };
  // Red on black on any usual window, light or dark: lit against the window is held to
  // normal vision, so the default clock warns on no desktop.
  const Case cases[] = {{"white window", {kWhite, kBlack}},
                        {"near white", {rgb(250, 250, 250), kBlack}},
                        {"light grey window", {kLightWindow, kBlack}},
                        {"dark window", {kDarkWindow, kWhite}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakePlatform desktop;
    desktop.palette = c.window;
    Tessaron clock(desktop);
    clock.Form_Load();
    desktop.colourAnswers = {kRed, kBlack};
    clock.run(Command::On);
    clock.run(Command::Off);
    EXPECT_EQ(desktop.callsStartingWith("showNotice").size(), 0u);
    EXPECT_EQ(desktop.announcements, std::vector<std::string>{});
  }
}

// Lit dots that pass against the unlit ones but fade into the window itself: told, with the
// ratio, the last time the colours change.
TEST_F(ContrastWarning, LitDotsThatFadeIntoTheWindowAreTold) {
  struct Case {
    const char* name;
    WindowColours window;
    Colour on, off;
    const char* ratio;
  };
  const Case cases[] = {
      {"yellow on a light grey window", {kLightWindow, kBlack}, rgb(255, 255, 0), kBlack, "1.07:1"},
      {"navy on a dark window", {kDarkWindow, kWhite}, rgb(0, 0, 128), kWhite, "1.30:1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakePlatform desktop;
    desktop.palette = c.window;
    Tessaron clock(desktop);
    clock.Form_Load();
    desktop.colourAnswers = {c.on, c.off};
    clock.run(Command::On);
    clock.run(Command::Off);
    ASSERT_GE(desktop.callsStartingWith("showNotice").size(), 1u);
    EXPECT_NE(desktop.notice.find(c.ratio), std::string::npos) << desktop.notice;
    EXPECT_NE(desktop.notice.find("normal colour vision"), std::string::npos) << desktop.notice;
    EXPECT_NE(desktop.notice.find("on the window"), std::string::npos) << desktop.notice;
  }
}

// A dark theme chosen under a running clock: black rings would vanish, so they take the
// text's colour, and red still stands out from the window. A mid-grey theme, where red
// fades into the window, is told once, however many times the desktop repeats the change.
TEST_F(ContrastWarning, APaletteChangeMovesTheRingsColourAndIsToldOnce) {
  core.run(Command::Rings);
  EXPECT_EQ(core.dotLook(), (DotLook{true, kBlack}));
  platform.announcements.clear();
  platform.palette = {kDarkWindow, kWhite};
  core.paletteChanged();
  EXPECT_EQ(core.dotLook(), (DotLook{true, kWindowText}));
  EXPECT_EQ(notices().size(), 0u);
  platform.palette = {rgb(127, 127, 127), kBlack};
  core.paletteChanged();
  core.paletteChanged();
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_NE(platform.notice.find("normal colour vision"), std::string::npos) << platform.notice;
  EXPECT_EQ(platform.noticeAction, "") << "the rings are on already";
  EXPECT_EQ(platform.announcements.size(), 1u);
  platform.palette = {kWhite, kBlack};
  core.paletteChanged();
  EXPECT_EQ(core.dotLook(), (DotLook{true, kBlack}));
  EXPECT_EQ(notices().size(), 1u) << "a passing pair says nothing";
}

TEST_F(ContrastWarning, TransparentUnlitDotsKeepVisibleRings) {
  core.run(Command::Rings);
  core.run(Command::Transparent);
  EXPECT_EQ(core.dotLook(), (DotLook{true, kWindowText}));
  // At midnight every dot shown is unlit, in the window's own colour, and drawn as a ring.
  int unlit = 0;
  for (const Shape& dot : core.dots()) {
    if (!dot.Visible) continue;
    EXPECT_FALSE(dot.Lit);
    EXPECT_EQ(dot.FillColor, kButtonFace);
    ++unlit;
  }
  EXPECT_GT(unlit, 0);
}

}  // namespace
}  // namespace tessaron::contrast_test

namespace tessaron::contrast_test {
namespace {

// The desktop's appearance setting: only a dark style asked for darkens the windows, each
// change once, and a desktop already dark keeps its own.
TEST(DesktopStyle, DarkAskedGivesDarkWindowsAndAnythingElseTheDesktopsOwn) {
  test::FakePlatform platform;
  Tessaron core(platform);
  core.Form_Load();
  platform.calls.clear();
  for (const ColourScheme scheme :
       {ColourScheme::Dark, ColourScheme::Dark, ColourScheme::NoPreference, ColourScheme::Dark,
        ColourScheme::Light, ColourScheme::NoPreference}) {
    core.desktopSchemeChanged(scheme);
  }
  EXPECT_EQ(platform.calls,
            (std::vector<std::string>{"darkStyle", "ownStyle", "darkStyle", "ownStyle"}));

  test::FakePlatform kde;
  kde.palette = {rgb(42, 46, 50), rgb(252, 252, 252)};  // Breeze Dark, followed by Qt already
  Tessaron onKde(kde);
  onKde.Form_Load();
  kde.calls.clear();
  onKde.desktopSchemeChanged(ColourScheme::Dark);
  onKde.desktopSchemeChanged(ColourScheme::Light);
  EXPECT_EQ(kde.calls, std::vector<std::string>{});
}

}  // namespace
}  // namespace tessaron::contrast_test

namespace tessaron::contrast_test {
namespace {

// High contrast asked by the desktop: rings, nothing faint, the switch held on and saying
// why; cleared, the user's own choice again, which is all the file ever keeps.
TEST(DesktopStyle, HighContrastHoldsTheRingsOnAndGivesTheUsersChoiceBack) {
  struct Case {
    const char* name;
    bool chosen;       // the user's own choice of rings before and after
    const char* kept;  // Tessa.view after a zoom while high contrast holds the switch
  };
  const Case cases[] = {{"rings chosen", true, "zoom=150\nrings=1\n"},
                        {"rings not chosen", false, "zoom=150\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakePlatform platform;
    constexpr const char* kView = "/opt/tessaron/Tessa.view";
    Tessaron core(platform);
    core.Form_Load();
    core.run(Command::ZoomIn);
    if (c.chosen) core.run(Command::Rings);
    core.desktopHighContrastChanged(true);
    EXPECT_EQ(core.dotLook(), (DotLook{true, rgb(0, 0, 0), true}));
    EXPECT_TRUE(core.item(Command::Rings).Checked);
    EXPECT_FALSE(core.item(Command::Rings).Enabled);
    EXPECT_EQ(core.item(Command::Rings).Description, Tessaron::kRingsForHighContrast);
    core.run(Command::Rings);
    EXPECT_TRUE(core.dotLook().rings) << "held on";
    core.run(Command::ZoomIn);
    EXPECT_EQ(platform.files[kView], c.kept) << "the desktop's setting is not the user's";
    core.desktopHighContrastChanged(false);
    EXPECT_EQ(core.dotLook(), (DotLook{c.chosen, rgb(0, 0, 0), false}));
    EXPECT_EQ(core.item(Command::Rings).Checked, c.chosen);
    EXPECT_TRUE(core.item(Command::Rings).Enabled);
    EXPECT_EQ(core.item(Command::Rings).Description, "");
  }
}

}  // namespace
}  // namespace tessaron::contrast_test
