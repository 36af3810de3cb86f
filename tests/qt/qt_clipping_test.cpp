// The clipping check of the Qt back end on a window of its own: texts too big
// for their controls are reported once each, texts that fit are not, and
// nothing is reported unless ZAR_REPORT_CLIPPING=1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <QWidget>

#include "ui/qt/qt_backend.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace zar::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A shown window: the controls are added by each test, then Report syncs it.
struct Screen {
    QtBackend backend{*static_cast<QApplication*>(QCoreApplication::instance())};
    Ui ui{backend};
    Window window{ui, "frmCheck"};

    Screen() { window.Move(1500, 1500, 9000, 6000); }

    // The report lines written while the window is synced (and shown).
    std::vector<std::string> Report() {
        window.Show();
        ::testing::internal::CaptureStderr();
        backend.Sync();
        const std::string written = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        std::istringstream in(written);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

struct ReportOn {
    ReportOn() { setenv("ZAR_REPORT_CLIPPING", "1", 1); }
    ~ReportOn() { unsetenv("ZAR_REPORT_CLIPPING"); }
};

TEST(QtClipping, ALabelTooSmallForItsTextIsReportedOnceAndAFittingOneNot) {
    ReportOn on;
    Screen s;
    Label& small = s.window.Add<Label>("lblSmall");
    small.Move(120, 120, 1500, 300);  // 100 x 20 px: the second line falls outside
    small.SetCaption("ようこそジュデッカの宿へ\nＥＳＣ or ＢＳでぬける");
    Label& fits = s.window.Add<Label>("lblFits");
    fits.Move(120, 600, 6000, 900);
    fits.SetCaption("ようこそジュデッカの宿へ\nＥＳＣ or ＢＳでぬける");

    const std::vector<std::string> lines = s.Report();
    ASSERT_THAT(lines, ElementsAre(StartsWith(
                           "zar: clipped: frmCheck.lblSmall label \"ようこそジュデッカの宿へ\\n"
                           "ＥＳＣ or ＢＳでぬける\" needs ")));
    EXPECT_THAT(lines[0], HasSubstr(" px, has 100x20 px"));

    // Drawn again, it is not reported again; a new text is.
    fits.SetCaption("短い");
    EXPECT_THAT(s.Report(), IsEmpty());
    small.SetCaption("ＥＳＣ or ＢＳでぬける");
    EXPECT_THAT(s.Report(), ElementsAre(StartsWith("zar: clipped: frmCheck.lblSmall label")));
    // Made large enough, it is quiet.
    small.Move(120, 120, 6000, 600);
    small.SetCaption("ようこそジュデッカの宿へ");
    EXPECT_THAT(s.Report(), IsEmpty());
}

TEST(QtClipping, ListsGridsButtonsAndFramesAreMeasuredAsTheyArePainted) {
    ReportOn on;
    Screen s;
    // Room for three rows of 20 px and the top of a fourth: the list ends
    // below the third, so no row shows cut.
    ListBox& list = s.window.Add<ListBox>("lstMenu");
    list.Move(120, 120, 3000, 1100);
    for (const char* item : {"A)一", "B)二", "C)三", "D)四", "E)五"}) list.AddItem(item);
    // A row too narrow for its text.
    ListBox& narrow = s.window.Add<ListBox>("lstNarrow");
    narrow.Move(3300, 120, 900, 630);
    narrow.AddItem("K)クリティカルヒットランク");
    narrow.AddItem("C)");
    // A grid whose second column is too narrow, header and cell.
    Grid& grid = s.window.Add<Grid>("grdParty");
    grid.Move(120, 1500, 6000, 1230);
    grid.SetFormat("|<NO|<Name");
    grid.SetColWidth(2, 300);
    grid.SetRows(2);
    grid.SetCell(0, 2, "Ｎａｍｅ");
    grid.SetCell(1, 1, "1");
    grid.SetCell(1, 2, "アルフレッド");
    // A button and a frame caption that do not fit, a button that does.
    Button& cancel = s.window.Add<Button>("cmdCancel");
    cancel.Move(120, 3000, 900, 360);
    cancel.SetCaption("キャンセル");
    Button& ok = s.window.Add<Button>("cmdOK");
    ok.Move(1200, 3000, 1200, 360);
    ok.SetCaption("OK");
    Frame& frame = s.window.Add<Frame>("fraShop");
    frame.Move(120, 3600, 1200, 1200);
    frame.SetCaption("トロメア商店の品物");

    const std::vector<std::string> lines = s.Report();
    EXPECT_THAT(lines, ElementsAre(StartsWith("zar: clipped: frmCheck.lstNarrow row 0 \"K)"),
                                   StartsWith("zar: clipped: frmCheck.grdParty header 2 \"Ｎａｍｅ\""),
                                   StartsWith("zar: clipped: frmCheck.grdParty cell 1,2 \"アルフレッド\""),
                                   StartsWith("zar: clipped: frmCheck.cmdCancel button \"キャンセル\""),
                                   StartsWith("zar: clipped: frmCheck.fraShop caption")));
    EXPECT_EQ(s.backend.WidgetOf(list)->height(), 2 + 3 * 20);
}

TEST(QtClipping, NothingIsReportedUnlessAskedFor) {
    unsetenv("ZAR_REPORT_CLIPPING");
    Screen s;
    Label& small = s.window.Add<Label>("lblQuiet");
    small.Move(120, 120, 300, 150);
    small.SetCaption("ようこそジュデッカの宿へ");
    EXPECT_THAT(s.Report(), IsEmpty());
}

}  // namespace
}  // namespace zar::ui

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
