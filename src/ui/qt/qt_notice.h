// A message box for the start of the program, before the game's windows (and
// its own dialogs) exist: for a game that cannot start.
#pragma once

#include <string>

namespace zar::ui {

// Shows `text` under `caption` in a plain message box with one OK button and
// waits until the player closes it. Makes the application object from the
// program's arguments when there is none yet (Qt takes the options it knows).
void ShowStartNotice(int& argc, char** argv, const std::string& caption, const std::string& text);

}  // namespace zar::ui
