// The title screen: while it is up the program starts the music, loads the
// data files and brings old data up to date; a key or a click then opens the
// town.
#pragma once

#include <functional>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class TitleScreen {
public:
    // `openTown` shows the town screen (the title hides and unloads itself
    // around it).
    TitleScreen(GameContext& ctx, std::function<void()> openTown);

    // The start-up sequence. With `showFirst` the title is shown before loading,
    // so that "Loading..." is seen; otherwise only once loading has finished.
    void Start(bool showFirst);

    ui::Window& window() { return window_; }

private:
    void OpenTown();
    void DrawPicture();

    GameContext& ctx_;
    std::function<void()> openTown_;
    ui::Window window_;
    ui::Canvas& picture_;
    ui::Label& title_;
    ui::Label& lbl_;
    ui::Timer& tmr_;
    bool loaded_ = false;
    bool opened_ = false;
};

}  // namespace zar
