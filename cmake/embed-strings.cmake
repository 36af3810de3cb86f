# Turns the string table file INPUT (content/strings.txt) into the C++ source OUTPUT, which
# holds the file's bytes and checks its syntax while it is compiled (static_assert).
# Usage: cmake -DINPUT=... -DOUTPUT=... -P embed-strings.cmake

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")

# Every byte as \xHH (never followed by a hex digit of the text, since the next byte also
# starts with a backslash), 32 bytes to a line of the literal.
set(escaped "")
set(offset 0)
while(offset LESS hexLength)
  string(SUBSTRING "${hex}" ${offset} 64 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
  string(APPEND escaped "\n    \"${chunk}\"")
  math(EXPR offset "${offset} + 64")
endwhile()
if(escaped STREQUAL "")
  set(escaped "\n    \"\"")
endif()

file(WRITE "${OUTPUT}" "// Made by cmake/embed-strings.cmake from ${INPUT}; do not edit.
#include \"core/string_table_text.h\"

namespace zar {

namespace {

constexpr char kBytes[] =${escaped};
constexpr std::string_view kText(kBytes, ${byteCount});

// A compile error here means that content/strings.txt is malformed: the error names
// StringsTxtFaultAtLine<N>, N being the line of its first fault (zar-data check content, or the
// tests, say what is wrong). The check needs std::string in constant expressions, which GCC's
// own library offers to GCC only; other compilers (clang, for the fuzzers) leave it to the
// tests.
#if defined(__GNUC__) && !defined(__clang__)
template <int Line>
struct StringsTxtFaultAtLine {
    static_assert(Line == 0, \"content/strings.txt is malformed at line Line\");
    static constexpr bool ok = true;
};
static_assert(StringsTxtFaultAtLine<StringTableTextFirstErrorLine(kText)>::ok);
#endif

}  // namespace

std::string_view EmbeddedStringTableText() { return kText; }

}  // namespace zar
")
