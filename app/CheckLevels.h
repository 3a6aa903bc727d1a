#pragma once
// --check-levels DIR: validates a levels folder as the game would read it, for level designers and
// build pipelines. Every problem is printed with its file, field and reason, not only the first.
//
//   std::ostringstream out;
//   const int exitCode = CheckLevels("assets/levels", out);   // 0 when playable, 3 when not
#include <ostream>
#include <string>

// Reads DIR/catalogue.json and every level it lists, and every other *.json level file in DIR
// (unlisted ones are named in a warning: the game never plays them). Writes one line per error
// ("error: ...") and warning ("warning: ..."), then a summary line. Returns 0 when there is no
// error, 3 otherwise (the command line's exit code for bad content).
int CheckLevels(const std::string& directory, std::ostream& out);
