// zar-data check: reads a world text folder and reports every problem that
// would make the world misbehave in play.
#pragma once

#include <filesystem>
#include <ostream>

namespace zar::worldtext {

// Checks the text folder `dir`: its syntax (as build reads it), the
// catalogues, spells, chest traps, encounters, the maze and the texts the maze
// script shows. Writes each problem to `out` as "file:line: message" (or
// "file: message") and, when there is none, a one-line summary. Returns the
// exit status: 0 clean, 1 any problem.
int CheckWorldFolder(const std::filesystem::path& dir, std::ostream& out);

}  // namespace zar::worldtext
