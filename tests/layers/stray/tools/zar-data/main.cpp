// The toolkit reaching the music.
#include "music/music.h"
