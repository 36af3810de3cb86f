/*
 * Builds the title window with its drawn corridor. Start plays the music and loads the game,
 * showing the window before or after loading. A one-second timer keeps the music looping until the
 * town opens. Each click on any control and any key calls OpenTown, which does nothing until
 * loading has set loaded_ and runs at most once because of opened_. It then opens the town, hides
 * and unloads the title, and stops the timer.
 */
#include "screens/title_screen.h"

#include "music/music.h"

namespace zar {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kWidth = 9000;
constexpr int kHeight = 7000;

}  // namespace

TitleScreen::TitleScreen(GameContext& ctx, std::function<void()> openTown)
    : ctx_(ctx),
      openTown_(std::move(openTown)),
      window_(ctx.ui, "frmTitle"),
      picture_(window_.Add<ui::Canvas>("picTitle")),
      title_(window_.Add<ui::Label>("lblTitle")),
      lbl_(window_.Add<ui::Label>("lbl")),
      tmr_(window_.Add<ui::Timer>("tmr")) {
    window_.SetCaption(ctx.state().AppTitle.empty() ? "zar" : ctx.state().AppTitle);
    window_.Move(1500, 1500, kWidth, kHeight);
    // The picture is inset 600 twips on each side, which leaves 7800 by 3600 twips between the
    // title and the label.
    picture_.Move(600, 1500, kWidth - 1200, kHeight - 3400);
    DrawPicture();

    ui::Font big;
    big.points = 40;
    title_.SetFont(big);
    title_.SetAlignment(ui::Align::Center);
    title_.SetCaption("ＺＡＲ");
    title_.Move(0, 200, kWidth, 1200);

    lbl_.SetAlignment(ui::Align::Center);
    lbl_.SetCaption("Loading...");
    lbl_.Move(0, kHeight - 1500, kWidth, 400);

    tmr_.SetInterval(1000);
    tmr_.onTick = [this] { ctx_.music.KeepMusicLooping(); };
    tmr_.SetRunning(true);

    window_.onClick = [this] { OpenTown(); };
    picture_.onClick = [this] { OpenTown(); };
    title_.onClick = [this] { OpenTown(); };
    lbl_.onClick = [this] { OpenTown(); };
    window_.onKeyDown = [this](ui::KeyEvent&) { OpenTown(); };
}

void TitleScreen::Start(bool showFirst) {
    if (showFirst) window_.Show();
    ctx_.music.LoadMusicSettings();
    ctx_.music.PlayScene(1);
    ctx_.ui.SetBusy(true);
    // Loading, with the data version check and the corrections it brings.
    ctx_.game.Load();
    lbl_.SetCaption("Trovaring Start");
    ctx_.ui.SetBusy(false);
    // This is set only after Load returns, so clicks and keys during loading are ignored.
    loaded_ = true;
    if (!showFirst) window_.Show();
}

void TitleScreen::OpenTown() {
    if (opened_ || !loaded_) return;
    opened_ = true;
    openTown_();
    window_.Hide();
    ctx_.music.PlayScene(0);
    ctx_.music.PlayScene(2);
    tmr_.SetRunning(false);
    window_.Unload();
}

// A corridor seen down its length, in the lines of the maze view.
void TitleScreen::DrawPicture() {
    // The logical scale is 220 by 170. The four boxes shrink toward the centre (110, 85), and each
    // line joins a corner of the outer box to the same corner of the innermost box, for example
    // (10, 10) to (98, 75).
    picture_.SetScale(220, 170);
    picture_.Clear();
    const double boxes[][4] = {
        {10, 10, 210, 160}, {50, 40, 170, 130}, {80, 62, 140, 108}, {98, 75, 122, 95}};
    for (const auto& b : boxes) picture_.Box(b[0], b[1], b[2], b[3], kWhite);
    picture_.Line(10, 10, 98, 75, kWhite);
    picture_.Line(210, 10, 122, 75, kWhite);
    picture_.Line(10, 160, 98, 95, kWhite);
    picture_.Line(210, 160, 122, 95, kWhite);
}

}  // namespace zar
