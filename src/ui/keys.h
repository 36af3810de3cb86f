// Key codes of key-down and key-up events: the classic desktop codes the
// screens test. Letters are 65..90 ('A'..'Z') and digits 48..57 ('0'..'9')
// whatever the shift state; key-press events carry characters instead.
#pragma once

namespace zar::ui {

namespace key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Ctrl = 17;
constexpr int Alt = 18;
constexpr int Esc = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Delete = 46;
constexpr int Digit0 = 48;  // '0'..'9' are 48..57
constexpr int A = 65;       // 'A'..'Z' are 65..90
constexpr int F1 = 112;     // F1..F12 are 112..123
}  // namespace key

// Characters of key-press events that the screens test (besides printable ones).
namespace ch {
constexpr char32_t Backspace = 8;
constexpr char32_t Enter = 13;
constexpr char32_t Esc = 27;
constexpr char32_t Space = 32;
}  // namespace ch

}  // namespace zar::ui
