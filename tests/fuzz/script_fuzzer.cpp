// Reads arbitrary bytes as a script (or a recording) in memory, the three ways
// the program reads one: line by line with ParseScriptLine, whole with
// ParseScript, and one event at a time with ScriptReader. Besides the
// sanitizers' checks:
// - the three agree on every event, its line and every error;
// - every error names its line as "line N: ", N within the script;
// - every event is written by FormatScriptLine as one line that reads back to
//   the same event.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/input.h"

namespace {

using zar::ui::InputEvent;

[[noreturn]] void Fail(const std::string& what, std::string_view text) {
    std::fprintf(stderr, "%s\n--- the script ---\n%.*s\n", what.c_str(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

// The script read line by line: the lines end at "\n", a byte order mark
// before the first is skipped.
zar::ui::ParsedScript ByLines(std::string_view text, int& lineCount) {
    zar::ui::ParsedScript script;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    lineCount = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string line(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineCount;
        zar::ui::ParsedLine parsed = zar::ui::ParseScriptLine(line);
        if (!parsed.error.empty()) {
            script.errors.push_back("line " + std::to_string(lineCount) + ": " + parsed.error);
        } else if (parsed.event) {
            script.events.push_back(std::move(*parsed.event));
            script.lines.push_back(lineCount);
        }
    }
    return script;
}

// The line number an error starts with, or -1 when it starts otherwise.
int ErrorLine(const std::string& error) {
    if (!error.starts_with("line ")) return -1;
    size_t colon = error.find(": ", 5);
    if (colon == std::string::npos || colon == 5 || colon > 15) return -1;
    int64_t n = 0;
    for (size_t i = 5; i < colon; ++i) {
        if (error[i] < '0' || error[i] > '9') return -1;
        n = n * 10 + (error[i] - '0');
    }
    return static_cast<int>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int lineCount = 0;
    const zar::ui::ParsedScript expected = ByLines(text, lineCount);

    const zar::ui::ParsedScript whole = zar::ui::ParseScript(text);
    if (whole.events != expected.events || whole.lines != expected.lines ||
        whole.errors != expected.errors) {
        Fail("the whole script reads otherwise than its lines", text);
    }

    zar::ui::ScriptReader reader(text);
    size_t event = 0, error = 0;
    for (;;) {
        std::string why;
        std::optional<InputEvent> e = reader.Next(&why);
        if (!why.empty()) {
            if (e) Fail("the reader gave an event with an error", text);
            if (error >= expected.errors.size() || why != expected.errors[error]) {
                Fail("the reader gave another error: " + why, text);
            }
            ++error;
            continue;
        }
        if (!e) break;
        if (event >= expected.events.size() || *e != expected.events[event] ||
            reader.line() != expected.lines[event]) {
            Fail("the reader gave another event at line " + std::to_string(reader.line()), text);
        }
        ++event;
    }
    if (event != expected.events.size() || error != expected.errors.size()) {
        Fail("the reader stopped early", text);
    }
    if (std::move(reader).Release() != text) Fail("the reader gave back another text", text);

    for (const std::string& e : expected.errors) {
        int line = ErrorLine(e);
        if (line < 1 || line > lineCount) Fail("an error names no line of the script: " + e, text);
    }

    for (const InputEvent& e : expected.events) {
        std::string line = zar::ui::FormatScriptLine(e);
        if (line.find('\n') != std::string::npos) Fail("an event is written on two lines", text);
        zar::ui::ParsedLine back = zar::ui::ParseScriptLine(line);
        if (!back.error.empty() || !back.event || *back.event != e) {
            Fail("the event written as '" + line + "' reads back otherwise" +
                     (back.error.empty() ? "" : ": " + back.error),
                 text);
        }
    }
    return 0;
}
