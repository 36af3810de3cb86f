/*
 * Drives a Ui from input events: first a script (a prepared list, or a reader pulled one line
 * ahead), then an optional event source. Each event goes through Ui::Input, and a refusal becomes
 * a std::runtime_error naming the script line or the bot's event number. RunModal feeds events
 * until its window closes. Run needs Attach first; it drains script and source, then closes shown
 * windows as a player would. The file also writes transcript entries as JSON lines and reads image
 * sizes from BMP, GIF and JPEG headers.
 */
#include "ui/headless/headless_backend.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "core/file_io.h"
#include "ui/ui.h"

namespace zar::ui {

namespace {

// All three must hold: still in its Ui's window list, visible, and not unloaded; losing any one
// ends RunModal's loop.
bool IsOpen(const Window& window) {
    const auto& all = window.ui().windows();
    return std::find(all.begin(), all.end(), &window) != all.end() && window.visible() &&
           !window.unloaded();
}

}  // namespace

// Caption, or the name when the caption is empty, then each shown label or frame caption in
// control order joined by " / ", e.g. "'Town' is open: Gold / Party".
std::string DescribeOpenWindow(const Window& window) {
    std::string text = "'" + (window.caption().empty() ? window.name() : window.caption()) + "'";
    std::string shown;
    for (const auto& c : window.controls()) {
        const std::string* words = nullptr;
        if (c->kind() == ControlKind::Label) words = &static_cast<const Label&>(*c).caption();
        if (c->kind() == ControlKind::Frame) words = &static_cast<const Frame&>(*c).caption();
        if (!words || words->empty() || !c->ShownOnScreen()) continue;
        if (!shown.empty()) shown += " / ";
        shown += *words;
    }
    return text + " is open: " + shown;
}

namespace {

// Little-endian readers; Le32 widens the top byte to uint32_t before shifting it by 24 so it never
// shifts into an int's sign bit.
uint32_t Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint32_t Be16(const unsigned char* p) { return p[0] << 8 | p[1]; }

// Each side must be 1 to 1<<20 (1048576); anything else gives the empty ImageSize.
ImageSize Checked(int64_t width, int64_t height) {
    constexpr int64_t kMax = 1 << 20;
    if (width <= 0 || height <= 0 || width > kMax || height > kMax) return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

// A picture file open for reading, read from a position of its own.
class PictureFile {
public:
    // Owns the descriptor and closes it once in the destructor; copying is deleted so no second
    // close happens.
    explicit PictureFile(int fd) : fd_(fd) {}
    ~PictureFile() { ::close(fd_); }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Reads up to n bytes; how many were read (fewer at the end of the file).
    size_t Read(unsigned char* out, size_t n) {
        size_t got = 0;
        while (got < n) {
            // pread reads at the object's own offset, so Seek and Skip only move at_; EINTR
            // retries, while 0 (end) or an error stops with what was read.
            const ssize_t r = ::pread(fd_, out + got, n - got, at_);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
            at_ += r;
        }
        return got;
    }
    void Seek(off_t at) { at_ = at; }
    void Skip(off_t n) { at_ += n; }

private:
    int fd_;
    off_t at_ = 0;
};

// Reads exactly n bytes; false at the end of the file.
bool ReadBytes(PictureFile& in, unsigned char* out, size_t n) { return in.Read(out, n) == n; }

ImageSize JpegSize(PictureFile& in) {
    // Segments after the start marker: FF, marker, 16-bit length (which counts
    // itself), contents; the frame header (SOFn) holds height and width.
    for (int segments = 0; segments < 10000; ++segments) {
        unsigned char b;
        if (!ReadBytes(in, &b, 1) || b != 0xFF) return {};
        do {
            if (!ReadBytes(in, &b, 1)) return {};
        } while (b == 0xFF);                                  // fill bytes
        // TEM and RSTn/SOI markers carry no length field.
        if (b == 0x01 || (b >= 0xD0 && b <= 0xD8)) continue;  // markers without contents
        // EOI or start-of-scan before any frame header means no size can be found.
        if (b == 0xD9 || b == 0xDA) return {};                // image data before any frame
        unsigned char len[2];
        // The length counts its own two bytes, so below 2 is malformed.
        if (!ReadBytes(in, len, 2) || Be16(len) < 2) return {};
        uint32_t length = Be16(len) - 2;
        // Frame headers are C0 to CF except C4, C8 and CC.
        bool frame = b >= 0xC0 && b <= 0xCF && b != 0xC4 && b != 0xC8 && b != 0xCC;
        if (frame) {
            unsigned char sof[5];
            if (length < 5 || !ReadBytes(in, sof, 5)) return {};
            // Frame contents are precision, height, width; bytes 08 01 E0 02 80 give width 640,
            // height 480.
            return Checked(Be16(sof + 3), Be16(sof + 1));
        }
        in.Skip(length);
    }
    return {};
}

}  // namespace

ImageSize ReadImageHeader(const std::string& path) {
    // Only a regular file: a pipe named as a picture would wait for ever.
    const int fd = OpenFileToRead(path, kPictureFileLimit);
    if (fd < 0) return {};
    PictureFile in(fd);
    std::array<unsigned char, 26> head{};
    // 26 bytes reach a BMP's height field at offset 22; shorter files fall through to the smaller
    // checks.
    size_t got = in.Read(head.data(), head.size());
    const unsigned char* h = head.data();
    if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
        // Size of the DIB header that follows the 14-byte file header.
        uint32_t dib = Le32(h + 14);
        if (dib == 12) return Checked(Le16(h + 18), Le16(h + 20));  // the old OS/2 header
        if (dib < 40) return {};
        // A negative height marks a top-down bitmap; its absolute value is the size, so -300 gives
        // 300.
        int64_t height = static_cast<int32_t>(Le32(h + 22));
        return Checked(static_cast<int32_t>(Le32(h + 18)), height < 0 ? -height : height);
    }
    // GIF logical screen width and height, little-endian at offsets 6 and 8.
    if (got >= 10 && (std::equal(h, h + 6, "GIF87a") || std::equal(h, h + 6, "GIF89a"))) {
        return Checked(Le16(h + 6), Le16(h + 8));
    }
    if (got >= 2 && h[0] == 0xFF && h[1] == 0xD8) {
        // Start right after the two-byte SOI marker.
        in.Seek(2);
        return JpegSize(in);
    }
    return {};
}

TranscriptFile::TranscriptFile(const std::string& path)
    : out_(path, std::ios::binary | std::ios::trunc), path_(path) {
    if (!out_) throw std::runtime_error("cannot write the transcript " + path);
}

void TranscriptFile::Write(const TranscriptEntry& e) {
    nlohmann::ordered_json line = {
        {"kind", e.kind}, {"title", e.title}, {"text", e.text}, {"answer", e.answer}};
    // Indent -1 keeps each entry on one line; the flush after every entry keeps the file complete
    // up to any later throw.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    if (!out_) throw std::runtime_error("cannot write the transcript " + path_);
}

HeadlessBackend::HeadlessBackend(std::vector<InputEvent> events, std::vector<int> lines,
                                 const std::string& transcriptPath)
    : events_(std::move(events)), lines_(std::move(lines)) {
    if (!transcriptPath.empty()) transcript_.emplace(transcriptPath);
}

HeadlessBackend::HeadlessBackend(const ParsedScript& script, const std::string& transcriptPath)
    : HeadlessBackend(script.events, script.lines, transcriptPath) {}

void HeadlessBackend::Attach(Ui& ui) {
    ui_ = &ui;
    if (!transcript_) return;
    // Hooked only when a transcript was asked for; the lambda holds this, so the back end must
    // outlive the Ui's use of it.
    ui.onTranscript = [this](const TranscriptEntry& e) { transcript_->Write(e); };
}

HeadlessBackend::HeadlessBackend(ScriptReader reader, const std::string& transcriptPath)
    : reader_(std::move(reader)) {
    if (!transcriptPath.empty()) transcript_.emplace(transcriptPath);
}

// List events and a pending read-ahead count first; otherwise one line is pulled from the reader,
// and at its end the reader is dropped so later calls answer false at once.
bool HeadlessBackend::ScriptLeft() {
    if (next_ < events_.size() || readAhead_) return true;
    if (!reader_) return false;
    std::string error;
    readAhead_ = reader_->Next(&error);
    if (!error.empty()) throw std::runtime_error("script " + error);
    if (!readAhead_) reader_.reset();
    return readAhead_.has_value();
}

void HeadlessBackend::FeedNext() {
    // List events run out before the reader's are used, and the reader's current line names a
    // refused event.
    if (next_ >= events_.size() && ScriptLeft()) {
        const InputEvent e = std::move(*readAhead_);
        readAhead_.reset();
        std::string error = ui_->Input(e);
        if (error.empty()) return;
        throw std::runtime_error("script line " + std::to_string(reader_->line()) + " (" +
                                 FormatScriptLine(e) + "): " + error);
    }
    size_t i = next_++;
    std::string error = ui_->Input(events_[i]);
    if (error.empty()) return;
    // Without a recorded line, the 1-based position is used: index 4 gives "script event 5".
    std::string where = i < lines_.size() ? "script line " + std::to_string(lines_[i])
                                          : "script event " + std::to_string(i + 1);
    throw std::runtime_error(where + " (" + FormatScriptLine(events_[i]) + "): " + error);
}

void HeadlessBackend::FeedSourced(const InputEvent& e) {
    // Counted before feeding so the error message numbers the failing event.
    const size_t n = ++sourced_;
    std::string error = ui_->Input(e);
    if (error.empty()) return;
    throw std::runtime_error("event " + std::to_string(n) + " of the bot (" +
                             FormatScriptLine(e) + "): " + error);
}

bool HeadlessBackend::TakeFromSource() {
    if (!source_) return false;
    std::optional<InputEvent> e = source_();
    if (!e) {
        // Once the source ends it is never called again.
        source_ = nullptr;
        return false;
    }
    FeedSourced(*e);
    return true;
}

void HeadlessBackend::RunModal(Window& window) {
    ui_ = &window.ui();
    while (IsOpen(window)) {
        // Quitting stops feeding without an error even though the window is still open.
        if (ui_->quitting()) return;
        if (ScriptLeft()) {
            FeedNext();
        } else if (!TakeFromSource()) {
            // A nonzero count of source events shows the bot, not the script, ran out.
            throw std::runtime_error((sourced_ ? "the bot ended while window "
                                               : "script ended while window ") +
                                     DescribeOpenWindow(window));
        }
    }
}

void HeadlessBackend::Run() {
    if (!ui_) throw std::runtime_error("the headless back end serves no user interface");
    while (!ui_->quitting() && ScriptLeft()) FeedNext();
    while (!ui_->quitting() && TakeFromSource()) {
    }
    if (ui_->quitting()) return;
    // The script is over: the player closes the main window. A window that
    // keeps itself, hidden, on closing and gives way to another (the maze to
    // the town) is followed by a close of that one, until the program ends.
    for (size_t round = 0; round <= ui_->windows().size() && !ui_->quitting(); ++round) {
        Window* shown = nullptr;
        for (Window* w : ui_->windows()) {
            // The first visible non-modal window in the Ui's list order is closed.
            if (w->visible() && !w->modal()) {
                shown = w;
                break;
            }
        }
        if (!shown) break;
        shown->CloseByUser();
        // Unloaded, it was the main window; still shown, it refused.
        if (shown->unloaded() || shown->visible()) break;
    }
}

ImageSize HeadlessBackend::ReadImage(const std::string& path) { return ReadImageHeader(path); }

}  // namespace zar::ui
