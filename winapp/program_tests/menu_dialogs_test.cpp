// The menu's two dialogs from the running program: the cycle waits while one is open, a full
// period follows its close, and what the configuration dialog sets takes effect at once.
#include "headless_dialogs.h"
#include "program_fixture.h"
#include "resource.h"

namespace {

TEST_F(ProgramTest, WhileTheAboutBoxIsOpenTheQuoteStaysAndAFullPeriodFollows) {
    Launch();
    HeadlessRun(4000);
    HeadlessAct([this] { ASSERT_TRUE(HeadlessUserChoosesMenuItem(window, IDM_ABOUT)); });
    HWND about = HeadlessOpenDialog();
    ASSERT_NE(about, 0);
    EXPECT_EQ(HeadlessDialogState(about).caption, "Acerca de Refrano");
    HeadlessRun(120'000);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(HeadlessOpenDialog(), about);
    HeadlessAct([] { ASSERT_TRUE(HeadlessClick(IDOK)); });
    EXPECT_EQ(HeadlessOpenDialog(), 0);
    ExpectPhase(10'000, "a full visible period after the about box");
    EXPECT_EQ(ShownCount(), 1);
}

TEST_F(ProgramTest, WhatTheConfigurationSetsTakesEffectAtOnce) {
    int16_t n = QuoteStartingWith("En abril, aguas mil.");
    ASSERT_NE(n, 0);
    Launch(std::to_string(n));
    HeadlessRun(2000);
    HeadlessAct([this] { ASSERT_TRUE(HeadlessUserChoosesMenuItem(window, IDM_CONFIG)); });
    ASSERT_NE(HeadlessOpenDialog(), 0);
    HeadlessRun(60'000);
    EXPECT_TRUE(Visible());
    HeadlessAct([] {
        ASSERT_TRUE(HeadlessType(IDC_VISIBLE, "3"));
        ASSERT_TRUE(HeadlessType(IDC_HIDDEN, "20"));
        ASSERT_TRUE(HeadlessClick(IDC_SHOW_ICONS)); // off
    });
    HeadlessClearDrawings();
    HeadlessAct([] { ASSERT_TRUE(HeadlessClick(IDOK)); });
    EXPECT_EQ(HeadlessOpenDialog(), 0);
    // Refitted without the icon's height, and repainted without the icon.
    EXPECT_EQ(ClientHeight(window), 13);
    EXPECT_EQ(PaintedRecord(window),
              std::vector<std::string>{"text at 8,0 System -13: En abril, aguas mil."});
    ExpectPhase(3000, "the new visible period");
    ExpectPhase(20'000, "the new hidden period");
}

} // namespace
