// Input events: everything a player does reaches the game as one of these,
// through Ui::Input (the one funnel). The same events are the lines of a script
// (headless play, tests, bug reports) and of a recording (--record).
//
// Script format, one event per line ('#' starts a comment line, blank lines
// are ignored):
//   seed N                 the random seed of the session (first line of a recording)
//   key NAME               key down, key press (when the key types a character) and
//                          key up of one key. NAME: a letter A..Z, a digit 0..9,
//                          Enter, Esc, Backspace, Space, Tab, Up, Down, Left, Right,
//                          PageUp, PageDown, Home, End, Delete, Ctrl, Shift, Alt,
//                          F1..F12, or #N for key code N. Names are case-insensitive.
//                          "key shift+A" and "key ctrl+S" hold a modifier.
//   down NAME / up NAME    key down or key up alone
//   press CHAR             key press alone (one character, e.g. "press ?"; Space, Enter,
//                          Esc, Backspace, Tab, or #N for character code N)
//   text STRING            text typed into the focused text box (UTF-8, the rest of the
//                          line after one space, spaces kept; \n \r \t \\ escapes)
//   click CONTROL [ROW]    a click on a control of the active window (or
//                          WINDOW.CONTROL); ROW picks a list entry or grid row
//   dblclick CONTROL [ROW] a double click
//   wait MS                lets MS milliseconds pass (timers fire); 0 to one hour
//   close [WINDOW]         the player closes a window (default: the active one)
//   resize WINDOW W H      the player resizes a window (twips)
//   move WINDOW LEFT TOP   the player moves a window (twips; its size stays)
//   state WINDOW normal|minimized|maximized
//                          the player minimises, maximises or restores a window
//   screenshot FILE        a picture of the active window is saved as PNG at FILE
//                          (the rest of the line, blanks around it dropped); the
//                          windowed back end takes it, the headless one ignores it
// Words are separated by blanks: spaces, tabs and carriage returns (a stray
// one is never part of a name or a file).
// Command words are case-insensitive; FormatScriptLine writes the normal form
// (lower-case words, key names as above, modifiers as "ctrl+shift+").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zar::ui {

// The longest wait one script line takes: an hour. A longer pause is several
// lines (a recording writes it so); a number past it is refused with the line,
// so that a typo cannot keep a run going for years.
constexpr int64_t kLongestScriptWaitMs = 3'600'000;

struct InputEvent {
    enum class Kind {
        Seed,        // number = seed
        Key,         // code (+ shift/ctrl); down, press and up together
        KeyDown,     // code
        KeyUp,       // code
        KeyPress,    // character
        Text,        // text
        Click,       // target, row
        DblClick,    // target, row
        Wait,        // number = milliseconds
        Close,       // target = window name (empty: the active window)
        Resize,      // target = window name, width, height
        Move,        // target = window name, left, top
        State,       // target = window name, text = "normal", "minimized" or "maximized"
        Screenshot,  // text = the file to write
    };
    Kind kind = Kind::Key;
    int code = 0;
    bool shift = false;
    bool ctrl = false;
    char32_t character = 0;
    std::string text;
    std::string target;
    int row = -1;  // -1: no row given
    int64_t number = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;

    bool operator==(const InputEvent&) const = default;
};

// One parsed script line, or an error saying what is wrong with it.
struct ParsedLine {
    std::optional<InputEvent> event;  // empty for comments and blank lines
    std::string error;                // non-empty when the line is malformed
};

// Parses one script line.
ParsedLine ParseScriptLine(const std::string& line);

// Parses a whole script; errors are "line N: message".
struct ParsedScript {
    std::vector<InputEvent> events;
    std::vector<int> lines;  // the script line of each event
    std::vector<std::string> errors;
};
ParsedScript ParseScript(const std::string& text);

// Reads a script one event at a time, so that a long recording (a whole game
// is millions of lines) plays without holding every event at once.
class ScriptReader {
public:
    explicit ScriptReader(std::string text);
    // The next event, skipping comments and blank lines; nullopt at the end.
    // A malformed line gives nullopt with its error ("line N: ...") in
    // `error`; the next call goes on after it.
    std::optional<InputEvent> Next(std::string* error = nullptr);
    // The line of the event Next gave last.
    int line() const { return line_; }
    // The text, given back (the reader is spent).
    std::string Release() && { return std::move(text_); }

private:
    std::string text_;
    size_t at_ = 0;
    int line_ = 0;
};

// The script line for an event (what --record writes).
std::string FormatScriptLine(const InputEvent& event);

// The script name of a key code ("A", "Enter", "Up"...), or "#N" for others.
std::string KeyName(int code);
// The key code of a script name (case-insensitive; "#N" for code N), or nullopt.
std::optional<int> KeyCodeOf(const std::string& name);

// The character a key types (the key-press that follows its key-down), or 0 when
// it types none: letters 'a'..'z' ('A'..'Z' with shift, 1..26 with ctrl),
// digits, Space 32, Enter 13, Esc 27, Backspace 8, Tab 9.
char32_t TypedCharacter(int code, bool shift, bool ctrl);

}  // namespace zar::ui
