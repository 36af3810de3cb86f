// The maze window's side of the event script: the rules play the square's
// event through the dialogs; the window draws, plays the music, saves, and
// goes back to town as the event leaves it.
#include "dialogs/dialogs.h"
#include "maze/event_rules.h"
#include "maze/maze_screen.h"
#include "music/music.h"
#include "screens/party_table.h"

namespace zar {

int MazeScreen::PlayMazeEvent(bool moved) {
    GameState& s = ctx_.state();
    const EventOutcome out = zar::MazeEvent(s, ctx_.game.rng(), ctx_.dialogs, moved);
    if (out.wiped) {
        // A trap left nobody standing: mourned as poison's wipe is.
        FillPartyTable(grdParty_, s, s.PartyCount());
        ctx_.music.PlayScene(kMusicWipedOut);
        ctx_.dialogs.Tell("", "パーティーは全滅した");
        ctx_.music.PlayScene(kMusicTown);
        ReturnDead();
        return 0;
    }
    if (out.toCastle) {
        ReturnToTown(ctx_);
        BackToTown();
        return 0;
    }
    if (out.partyChanged) FillPartyTable(grdParty_, s, s.PartyCount());
    if (out.moved) DrawMazeView();
    // Stairs play the floor's music even within a floor; any new floor has
    // its music and is saved.
    if (out.stairs || out.newFloor) ctx_.music.PlayScene(s.MazeMusic);
    if (out.newFloor) ctx_.game.Save();
    return out.encounterKey;
}

}  // namespace zar
