/*
 * Keeps every command string sent and a small open/playing state that each parsed verb updates, so
 * a status query answers as a device would; FinishPiece only clears the playing flag.
 */
#include "ui/fake_media.h"

namespace zar::ui {

std::string FakeMedia::Send(const std::string& command) {
    commands_.push_back(command);
    const MediaCommand cmd = ParseMediaCommand(command);
    switch (cmd.verb) {
        case MediaCommand::Verb::Open:
            // A second open under the same alias fails, as it would on a real device.
            if (!open_) {
                open_ = true;
                playing_ = false;
                path_ = cmd.path;
            }
            break;
        case MediaCommand::Verb::Play:
            // Play with no device open changes nothing, so status stays empty.
            if (open_) playing_ = true;
            break;
        case MediaCommand::Verb::Stop:
            playing_ = false;
            break;
        case MediaCommand::Verb::Close:
            open_ = false;
            playing_ = false;
            path_.clear();
            break;
        case MediaCommand::Verb::StatusMode:
            // Once open, the playing flag alone decides the answer, so Stop or FinishPiece both
            // make it "stopped".
            if (!open_) return "";
            return playing_ ? "playing" : "stopped";
        case MediaCommand::Verb::Unknown:
            break;
    }
    return "";
}

void FakeMedia::FinishPiece() {
    playing_ = false;
}

}  // namespace zar::ui
