/*
 * Turns script lines into InputEvent values and back, and converts between key codes, script key
 * names and typed characters. ParseScriptLine trims the line, matches its lower-cased first word
 * against kCommands, then reads the arguments that kind needs, failing on a missing, malformed or
 * extra word. ScriptReader walks a whole text one line at a time through it, counting lines for
 * its error messages, and ParseScript gathers every event with its line and every error.
 * FormatScriptLine writes the normal form back with FormatKeySpec, FormatPressChar and Escape,
 * which write what ParseKeySpec, ParsePressChar and Unescape read. KeyName and KeyCodeOf rely on
 * the letter, digit and F-key ranges of keys.h and on kKeyNames.
 */
#include "ui/input.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "core/cp932.h"
#include "ui/keys.h"

namespace zar::ui {

namespace {

using Kind = InputEvent::Kind;

// Named keys besides letters, digits and function keys.
constexpr std::pair<int, const char*> kKeyNames[] = {
    {key::Backspace, "Backspace"},
    {key::Tab, "Tab"},
    {key::Enter, "Enter"},
    {key::Shift, "Shift"},
    {key::Ctrl, "Ctrl"},
    {key::Alt, "Alt"},
    {key::Esc, "Esc"},
    {key::Space, "Space"},
    {key::PageUp, "PageUp"},
    {key::PageDown, "PageDown"},
    {key::End, "End"},
    {key::Home, "Home"},
    {key::Left, "Left"},
    {key::Up, "Up"},
    {key::Right, "Right"},
    {key::Down, "Down"},
    {key::Delete, "Delete"},
};

// Characters of key-press events written by name.
constexpr std::pair<char32_t, const char*> kCharNames[] = {
    {ch::Space, "Space"},         {ch::Enter, "Enter"}, {ch::Esc, "Esc"},
    {ch::Backspace, "Backspace"}, {9, "Tab"},
};

// The command words, all lower-case because ParseScriptLine compares the lower-cased first word of
// a line against them.
constexpr std::pair<Kind, const char*> kCommands[] = {
    {Kind::Seed, "seed"},      {Kind::Key, "key"},
    {Kind::KeyDown, "down"},   {Kind::KeyUp, "up"},
    {Kind::KeyPress, "press"}, {Kind::Text, "text"},
    {Kind::Click, "click"},    {Kind::DblClick, "dblclick"},
    {Kind::Wait, "wait"},      {Kind::Close, "close"},
    {Kind::Resize, "resize"},  {Kind::Move, "move"},
    {Kind::State, "state"},    {Kind::Screenshot, "screenshot"},
};

// The words of a window state, in Window::State's order.
constexpr const char* kStateWords[] = {"normal", "minimized", "maximized"};

// Spaces and tabs, and a carriage return (a stray one, or one before a line
// break another system wrote, separates words too: it is never part of one).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Only ASCII letters change; bytes of multi-byte UTF-8 characters are at least 0x80, so they pass
// through untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Compares lower-cased copies, so "ENTER", "enter" and "Enter" all match.
bool EqualNoCase(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// The blank-separated words of a text.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> words;
    size_t i = 0;
    // Each pass skips a run of blanks and then takes a run of non-blanks. A trailing run of blanks
    // leaves an empty run, which is dropped, so " a\tb " gives {"a", "b"}.
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !IsBlank(s[i])) ++i;
        if (i > start) words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

// std::from_chars rejects a leading '+' by itself, so it is stripped first. The whole text must be
// used, so "12x" fails, and a number too big for T fails with result_out_of_range; an empty text
// or a lone "+" fails too.
template <class T>
std::optional<T> ParseInt(std::string_view s) {
    T value{};
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

// "ctrl+shift+A" -> code and modifiers.
bool ParseKeySpec(const std::string& spec, InputEvent& e, std::string& error) {
    std::string_view rest = spec;
    // Each '+' with something after it ends one modifier. A '+' that is the last character stops
    // the loop, so in "ctrl++" the key part is "+", which KeyCodeOf refuses.
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string_view::npos || plus + 1 == rest.size()) break;
        // Modifiers are matched case-insensitively; "alt+" is refused as an unknown modifier, and
        // a repeated modifier is allowed.
        std::string mod = Lower(rest.substr(0, plus));
        if (mod == "shift") {
            e.shift = true;
        } else if (mod == "ctrl") {
            e.ctrl = true;
        } else {
            error = "unknown modifier '" + std::string(rest.substr(0, plus)) + "'";
            return false;
        }
        rest.remove_prefix(plus + 1);
    }
    std::optional<int> code = KeyCodeOf(std::string(rest));
    if (!code) {
        error = "unknown key '" + std::string(rest) + "'";
        return false;
    }
    e.code = *code;
    return true;
}

std::string FormatKeySpec(const InputEvent& e) {
    std::string s;
    // Ctrl is always written before shift, while ParseKeySpec takes them in either order.
    if (e.ctrl) s += "ctrl+";
    if (e.shift) s += "shift+";
    return s + KeyName(e.code);
}

std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[i + 1];
            if (n == 'n' || n == 'r' || n == 't' || n == '\\') {
                out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Escapes exactly the four characters Unescape reads, so a text holding line breaks stays on one
// script line and Unescape(Escape(t)) gives t back.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A character written as itself in "press": visible ASCII and anything from
// U+00A0 on that is a real character.
bool WrittenAsItself(char32_t c) {
    // Space, the C0 and C1 control characters, DEL, surrogates, U+FFFD and values past U+10FFFF
    // are not written as themselves; FormatPressChar writes them by name or as "#N".
    return (c > 32 && c < 127) ||
           (c >= 0xA0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFD);
}

std::optional<char32_t> ParsePressChar(const std::string& word) {
    // Names are tried first, so "space" gives 32.
    for (const auto& [c, name] : kCharNames) {
        if (EqualNoCase(word, name)) return c;
    }
    // "#N" takes any 32-bit value. A lone "#" is one character long, so it falls through and means
    // the character '#' itself: "press #" and "press #35" give the same event.
    if (word.size() > 1 && word[0] == '#') {
        auto n = ParseInt<uint32_t>(std::string_view(word).substr(1));
        if (n) return static_cast<char32_t>(*n);
        return std::nullopt;
    }
    size_t pos = 0;
    char32_t c = NextUtf8(word, pos);
    // The word must be exactly one UTF-8 character, so "ab" is refused.
    if (pos != word.size() || !WrittenAsItself(c)) return std::nullopt;
    return c;
}

std::string FormatPressChar(char32_t c) {
    for (const auto& [cc, name] : kCharNames) {
        if (cc == c) return name;
    }
    // A code with no name and not written as itself is written in decimal; ctrl+A's character 1
    // becomes "#1", which ParsePressChar reads back as 1.
    if (!WrittenAsItself(c)) return "#" + std::to_string(static_cast<uint32_t>(c));
    std::string s;
    AppendUtf8(s, c);
    return s;
}

}  // namespace

std::string KeyName(int code) {
    // Letter and digit codes equal their ASCII characters, so 65 gives "A" and 48 gives "0".
    if (code >= key::A && code < key::A + 26) return std::string(1, static_cast<char>(code));
    if (code >= key::Digit0 && code < key::Digit0 + 10) {
        return std::string(1, static_cast<char>(code));
    }
    // F1 is 112, so 123 gives "F12".
    if (code >= key::F1 && code < key::F1 + 12) return "F" + std::to_string(code - key::F1 + 1);
    for (const auto& [c, name] : kKeyNames) {
        if (c == code) return name;
    }
    // Any other code is written as "#N", e.g. 200 gives "#200", which KeyCodeOf reads back.
    return "#" + std::to_string(code);
}

std::optional<int> KeyCodeOf(const std::string& name) {
    if (name.size() == 1) {
        char c = name[0];
        // A lower-case letter maps to the upper-case code; an upper-case letter or a digit is its
        // own code, since key::A is 'A' and key::Digit0 is '0'.
        if (c >= 'a' && c <= 'z') return c - 'a' + key::A;
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return std::nullopt;
    }
    // Any int is taken after '#', including a negative one.
    if (name.size() > 1 && name[0] == '#') return ParseInt<int>(std::string_view(name).substr(1));
    // F-key names are two or three characters with a first digit of 1 to 9, so "F1" to "F12" pass,
    // and "F0", "F05" and "F13" fail. A failing F-name goes on to the named keys, none of which
    // matches it.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3 && name[1] >= '1' &&
        name[1] <= '9') {
        auto n = ParseInt<int>(std::string_view(name).substr(1));
        if (n && *n >= 1 && *n <= 12) return key::F1 + *n - 1;
    }
    for (const auto& [c, n] : kKeyNames) {
        if (EqualNoCase(name, n)) return c;
    }
    return std::nullopt;
}

char32_t TypedCharacter(int code, bool shift, bool ctrl) {
    if (code >= key::A && code < key::A + 26) {
        // Ctrl with a letter gives a control character whatever the shift state: ctrl+A gives 1,
        // ctrl+Z gives 26.
        if (ctrl) return static_cast<char32_t>(code - key::A + 1);
        // Without ctrl, 65 gives 'A' with shift and 'a' without.
        return static_cast<char32_t>(shift ? code : code - key::A + 'a');
    }
    // Ctrl with any key that is not a letter types nothing.
    if (ctrl) return 0;
    // Shift does not change a digit: shift+1 still types '1'.
    if (code >= key::Digit0 && code < key::Digit0 + 10) return static_cast<char32_t>(code);
    switch (code) {
    case key::Space:
        return ch::Space;
    case key::Enter:
        return ch::Enter;
    case key::Esc:
        return ch::Esc;
    case key::Backspace:
        return ch::Backspace;
    case key::Tab:
        return 9;
    default:
        return 0;
    }
}

ParsedLine ParseScriptLine(const std::string& raw) {
    ParsedLine result;
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    line.remove_prefix(start);
    // A '#' starts a comment only as the first non-blank character, so "key #65" is a key line. A
    // comment or blank line gives neither event nor error.
    if (line.empty() || line[0] == '#') return result;

    size_t wordEnd = 0;
    while (wordEnd < line.size() && !IsBlank(line[wordEnd])) ++wordEnd;
    std::string command = Lower(line.substr(0, wordEnd));
    std::optional<Kind> kind;
    // The error below quotes the word as written, while the match uses the lower-cased one.
    for (const auto& [k, name] : kCommands) {
        if (command == name) kind = k;
    }
    if (!kind) {
        result.error = "unknown command '" + std::string(line.substr(0, wordEnd)) + "'";
        return result;
    }
    InputEvent e;
    e.kind = *kind;
    if (e.kind == Kind::Text) {
        // The rest of the line after one blank, spaces kept.
        std::string_view rest = line.substr(wordEnd);
        if (!rest.empty()) rest.remove_prefix(1);
        e.text = Unescape(rest);
        result.event = std::move(e);
        return result;
    }
    if (e.kind == Kind::Screenshot) {
        // The rest of the line is the file, blanks around it dropped.
        std::string_view rest = line.substr(wordEnd);
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
        while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
        if (rest.empty()) {
            result.error = "screenshot needs a file";
            return result;
        }
        e.text = std::string(rest);
        result.event = std::move(e);
        return result;
    }
    std::vector<std::string> args = Words(line.substr(wordEnd));
    // Leaves result.event empty, so a failed line gives only its error.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    // True when more words were given than the command takes; any such word is an error.
    auto extra = [&](size_t used) -> bool { return args.size() > used; };

    switch (e.kind) {
    case Kind::Seed:
    case Kind::Wait: {
        const char* what =
            e.kind == Kind::Seed ? "seed needs a number" : "wait needs a number of milliseconds";
        if (args.empty()) return fail(what);
        auto n = ParseInt<int64_t>(args[0]);
        if (!n) return fail(std::string(what) + ", not '" + args[0] + "'");
        // The seed may be any int64, negative too. The wait must lie from 0 to an hour, so "wait
        // 3600001" is refused.
        if (e.kind == Kind::Wait && (*n < 0 || *n > kLongestScriptWaitMs)) {
            return fail("wait takes 0 to " + std::to_string(kLongestScriptWaitMs) +
                        " milliseconds (one hour; a longer pause is several lines), not '" +
                        args[0] + "'");
        }
        e.number = *n;
        if (extra(1)) return fail("unexpected '" + args[1] + "'");
        break;
    }
    case Kind::Key:
    case Kind::KeyDown:
    case Kind::KeyUp: {
        // The lower-cased command word, so "DOWN" gives "down needs a key name".
        if (args.empty()) return fail(command + " needs a key name");
        std::string error;
        if (!ParseKeySpec(args[0], e, error)) return fail(error);
        if (extra(1)) return fail("unexpected '" + args[1] + "'");
        break;
    }
    case Kind::KeyPress: {
        if (args.empty()) return fail("press needs one character");
        auto c = ParsePressChar(args[0]);
        if (!c) return fail("press needs one character, not '" + args[0] + "'");
        e.character = *c;
        if (extra(1)) return fail("unexpected '" + args[1] + "'");
        break;
    }
    case Kind::Click:
    case Kind::DblClick: {
        if (args.empty()) return fail(command + " needs a control");
        e.target = args[0];
        // The row is optional; without it the row stays -1, the value FormatScriptLine leaves out.
        if (args.size() > 1) {
            auto row = ParseInt<int>(args[1]);
            if (!row) return fail("the row must be a number, not '" + args[1] + "'");
            e.row = *row;
        }
        if (extra(2)) return fail("unexpected '" + args[2] + "'");
        break;
    }
    case Kind::Close:
        if (!args.empty()) e.target = args[0];
        if (extra(1)) return fail("unexpected '" + args[1] + "'");
        break;
    case Kind::Resize: {
        if (args.size() < 3) return fail("resize needs a window, a width and a height");
        e.target = args[0];
        // Width, height, left and top are only checked to be ints here; zero and negative numbers
        // pass.
        auto w = ParseInt<int>(args[1]);
        auto h = ParseInt<int>(args[2]);
        if (!w || !h) return fail("resize needs a width and a height in twips");
        e.width = *w;
        e.height = *h;
        if (extra(3)) return fail("unexpected '" + args[3] + "'");
        break;
    }
    case Kind::Move: {
        if (args.size() < 3) return fail("move needs a window, a left and a top");
        e.target = args[0];
        auto left = ParseInt<int>(args[1]);
        auto top = ParseInt<int>(args[2]);
        if (!left || !top) return fail("move needs a left and a top in twips");
        e.left = *left;
        e.top = *top;
        if (extra(3)) return fail("unexpected '" + args[3] + "'");
        break;
    }
    case Kind::State: {
        if (args.size() < 2) return fail("state needs a window and normal, minimized or maximized");
        e.target = args[0];
        // Stores the lower-case word, so "Minimized" becomes "minimized". The event's text starts
        // empty, so an empty text after the loop means no word matched.
        for (const char* word : kStateWords) {
            if (EqualNoCase(args[1], word)) e.text = word;
        }
        if (e.text.empty()) {
            return fail("state needs normal, minimized or maximized, not '" + args[1] + "'");
        }
        if (extra(2)) return fail("unexpected '" + args[2] + "'");
        break;
    }
    case Kind::Text:
    case Kind::Screenshot:
        break;
    }
    result.event = std::move(e);
    return result;
}

ScriptReader::ScriptReader(std::string text) : text_(std::move(text)) {
    // Skips a UTF-8 byte order mark, whose bytes are not blanks and would otherwise make the first
    // command unknown.
    if (std::string_view(text_).substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;  // a byte order mark
}

std::optional<InputEvent> ScriptReader::Next(std::string* error) {
    while (at_ < text_.size()) {
        // A last line without a line feed still counts as a line. A text that ends with a line
        // feed gives no extra empty line, because at_ then reaches the end.
        const size_t nl = text_.find('\n', at_);
        const size_t end = nl == std::string::npos ? text_.size() : nl;
        std::string line = text_.substr(at_, end - at_);
        // Moves past the line before it is parsed, so after an error the next call goes on with
        // the following line.
        at_ = nl == std::string::npos ? text_.size() : nl + 1;
        // Counts comment and blank lines too, so line_ is the 1-based line of the text.
        ++line_;
        ParsedLine parsed = ParseScriptLine(line);
        if (!parsed.error.empty()) {
            if (error) *error = "line " + std::to_string(line_) + ": " + parsed.error;
            return std::nullopt;
        }
        if (parsed.event) return std::move(parsed.event);
    }
    return std::nullopt;
}

ParsedScript ParseScript(const std::string& text) {
    ParsedScript script;
    ScriptReader reader(text);
    for (;;) {
        // Declared inside the loop so that it starts empty each pass; Next writes it only for a
        // malformed line.
        std::string error;
        std::optional<InputEvent> e = reader.Next(&error);
        if (!error.empty()) {
            script.errors.push_back(std::move(error));
            continue;
        }
        // No error and no event means the end of the text.
        if (!e) break;
        script.events.push_back(std::move(*e));
        // Read right after Next, so it is the line of this event.
        script.lines.push_back(reader.line());
    }
    return script;
}

std::string FormatScriptLine(const InputEvent& e) {
    switch (e.kind) {
    case Kind::Seed:
        return "seed " + std::to_string(e.number);
    case Kind::Key:
        return "key " + FormatKeySpec(e);
    case Kind::KeyDown:
        return "down " + FormatKeySpec(e);
    case Kind::KeyUp:
        return "up " + FormatKeySpec(e);
    case Kind::KeyPress:
        return "press " + FormatPressChar(e.character);
    case Kind::Text:
        return "text " + Escape(e.text);
    case Kind::Click:
    case Kind::DblClick: {
        std::string s = (e.kind == Kind::Click ? "click " : "dblclick ") + e.target;
        // Leaves the row out when it is -1, as ParseScriptLine does when none is given.
        if (e.row != -1) s += " " + std::to_string(e.row);
        return s;
    }
    case Kind::Wait:
        return "wait " + std::to_string(e.number);
    case Kind::Close:
        return e.target.empty() ? "close" : "close " + e.target;
    case Kind::Resize:
        return "resize " + e.target + " " + std::to_string(e.width) + " " +
               std::to_string(e.height);
    case Kind::Move:
        return "move " + e.target + " " + std::to_string(e.left) + " " + std::to_string(e.top);
    case Kind::State:
        return "state " + e.target + " " + e.text;
    case Kind::Screenshot:
        return "screenshot " + e.text;
    }
    // Reached only by a Kind value outside the enumerators.
    return "";
}

}  // namespace zar::ui
