// The media command interface: the music module drives one media device at a
// time, under the alias "Media", by command strings:
//   open "PATH" alias Media   opens a music file (the device is then stopped)
//   play Media                plays (resumes a stopped piece)
//   play Media from 0         plays from the beginning
//   stop Media                stops, keeping the position
//   close Media               closes the device
//   status Media mode         replies "playing" or "stopped", or "" when no
//                             device is open
// Failures never throw and never stop the game: a device that cannot be opened
// simply stays closed, and the commands after it do nothing.
#pragma once

#include <string>
#include <string_view>

namespace zar::ui {

class MediaCommands {
public:
    virtual ~MediaCommands() = default;
    // Carries out one command and returns its reply (empty for every command
    // but "status ... mode").
    virtual std::string Send(const std::string& command) = 0;
};

// One command, taken apart.
struct MediaCommand {
    enum class Verb { Unknown, Open, Play, Stop, Close, StatusMode };
    Verb verb = Verb::Unknown;
    std::string path;        // Open: the file, without its quotes
    bool fromStart = false;  // Play: "from 0" was given
};

// Parses a command of the form above. Verbs and the words after the alias are
// matched without regard to ASCII letter case; the alias itself is not
// checked, since there is only one device. Anything else is Verb::Unknown.
inline MediaCommand ParseMediaCommand(std::string_view text) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    };
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    };
    MediaCommand cmd;
    text = trim(text);
    const size_t space = text.find(' ');
    const std::string verb = lower(text.substr(0, space));
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : trim(text.substr(space + 1));
    const std::string lowRest = lower(rest);
    if (verb == "open") {
        // open "PATH" alias NAME -- the path runs to the last quote, so it may
        // itself hold quotes; an unquoted path runs to " alias".
        std::string_view path = rest;
        const size_t alias = lowRest.rfind(" alias ");
        if (alias != std::string::npos) path = trim(rest.substr(0, alias));
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
            path = path.substr(1, path.size() - 2);
        }
        if (path.empty()) return cmd;
        cmd.verb = MediaCommand::Verb::Open;
        cmd.path = std::string(path);
    } else if (verb == "play") {
        cmd.verb = MediaCommand::Verb::Play;
        const size_t from = lowRest.find(" from ");
        cmd.fromStart = from != std::string::npos && trim(rest.substr(from + 6)) == "0";
    } else if (verb == "stop") {
        cmd.verb = MediaCommand::Verb::Stop;
    } else if (verb == "close") {
        cmd.verb = MediaCommand::Verb::Close;
    } else if (verb == "status") {
        const size_t last = lowRest.rfind(' ');
        if (last != std::string::npos && lowRest.substr(last + 1) == "mode") {
            cmd.verb = MediaCommand::Verb::StatusMode;
        }
    }
    return cmd;
}

}  // namespace zar::ui
