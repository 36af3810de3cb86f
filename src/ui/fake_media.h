// A recording stand-in for the media device, for tests: keeps every command
// sent and answers "status ... mode" the way a device would ("" with no device
// open, "playing" after play, "stopped" after open or stop, or after the test
// says the piece has ended).
#pragma once

#include <string>
#include <vector>

#include "ui/media.h"

namespace zar::ui {

class FakeMedia : public MediaCommands {
public:
    std::string Send(const std::string& command) override;

    // Every command sent, in order.
    const std::vector<std::string>& commands() const { return commands_; }
    // Forgets the commands sent so far (the device state stays).
    void ClearCommands() { commands_.clear(); }

    // The open piece has played to its end: status now answers "stopped".
    // Does nothing when no device is open.
    void FinishPiece();
    // Whether a device is open, and the file it holds (empty when none).
    bool deviceOpen() const { return open_; }
    const std::string& openPath() const { return path_; }
    bool playing() const { return open_ && playing_; }

private:
    std::vector<std::string> commands_;
    bool open_ = false;
    bool playing_ = false;
    std::string path_;
};

}  // namespace zar::ui
