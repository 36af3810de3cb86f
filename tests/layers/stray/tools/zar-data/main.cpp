// The toolkit reaching the music.
#include "music/music.h"
// The toolkit reaching the fights' screen; their rules it may use.
#include "combat/combat_screen.h"
#include "combat/fight_rules.h"
