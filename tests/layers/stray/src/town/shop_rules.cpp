// A rule file that reaches a screen.
#include "camp/character_sheet.h"
#include <QWidget>
