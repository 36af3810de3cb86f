// The scripted back end: shows nothing, takes its input from a script of input
// events, lets time pass only by the script's waits, and writes every message,
// question and input box to a transcript. Used by the tests and by
// `zar --headless`. Screenshot lines take no picture here.
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/input.h"

namespace zar::ui {

struct TranscriptEntry;

// A transcript file: one JSON object per transcript entry and line.
class TranscriptFile {
public:
    // Creates the file afresh; throws std::runtime_error when it cannot.
    explicit TranscriptFile(const std::string& path);
    // Writes one entry (bytes that are not UTF-8 become U+FFFD); throws
    // std::runtime_error when it cannot.
    void Write(const TranscriptEntry& entry);

private:
    std::ofstream out_;
    std::string path_;
};

class HeadlessBackend : public Backend {
public:
    // The script's events with the script line of each (for error messages; 0
    // when unknown); `transcriptPath` (empty: none) is created afresh and gets
    // one JSON object per transcript entry and line. Throws std::runtime_error
    // when the transcript cannot be written.
    HeadlessBackend(std::vector<InputEvent> events, std::vector<int> lines,
                    const std::string& transcriptPath = {});
    explicit HeadlessBackend(const ParsedScript& script, const std::string& transcriptPath = {});
    // Plays a script read line by line as it goes (the script was checked
    // whole before: a malformed line met here stops the run).
    explicit HeadlessBackend(ScriptReader reader, const std::string& transcriptPath = {});

    void Attach(Ui& ui) override;

    // Feeds script events until the window is hidden or unloaded. Throws
    // std::runtime_error when an event is refused (naming the script line and
    // the reason) or when the script ends while the window is open (naming the
    // window and what it shows).
    void RunModal(Window& window) override;
    // Feeds the remaining events until none is left or the program quits; then,
    // when windows are still shown, closes the first-made visible window that is
    // not modal the way a player closes it. Throws as RunModal does.
    void Run() override;

    // Size from the file header of a BMP, GIF or JPEG file; 0 x 0 otherwise.
    ImageSize ReadImage(const std::string& path) override;

    // Script events not yet fed.
    size_t remaining() const { return events_.size() - next_; }

    // Where events come from once the script is over (the player bot): each
    // call gives the next event, or nothing when the source has ended. An
    // event it gives that the game refuses stops the run as a script's does;
    // a modal window left open when it ends too.
    using EventSource = std::function<std::optional<InputEvent>()>;
    void SetEventSource(EventSource source) { source_ = std::move(source); }

private:
    // Whether the script has an event left (read ahead from the reader).
    bool ScriptLeft();
    // Feeds the next event; throws when Ui refuses it.
    void FeedNext();
    // Takes the next event from the source (when the script is over); false
    // when there is none.
    bool TakeFromSource();
    // Feeds an event of the source; throws when Ui refuses it.
    void FeedSourced(const InputEvent& e);

    Ui* ui_ = nullptr;
    std::vector<InputEvent> events_;
    std::vector<int> lines_;
    size_t next_ = 0;
    std::optional<ScriptReader> reader_;
    std::optional<InputEvent> readAhead_;
    EventSource source_;
    size_t sourced_ = 0;  // events the source gave
    std::optional<TranscriptFile> transcript_;
};

// "'caption' is open: label text / frame caption ...": what a window left open
// at the end of a script shows, for the error that names it.
std::string DescribeOpenWindow(const Window& window);

// The size of an image from its file header (BMP, GIF, JPEG); 0 x 0 when the
// file cannot be read or is none of these, or is no regular file of at most
// kPictureFileLimit bytes.
ImageSize ReadImageHeader(const std::string& path);

}  // namespace zar::ui
