#pragma once
// The browser build's command line comes from its page's address: "?autoplay=1&seed=1" plays as
// `kunai-race --autoplay --seed 1`. Only the options that change how a run plays are taken; the
// ones that name files or folders (the data, the assets, input files, screenshots) are not, since
// a link someone follows must not decide where the game reads or writes.
#include <string>
#include <string_view>
#include <vector>

struct WebArguments {
    // Ready for ParseCommandLine, after the program's own ("--autoplay", "--seed=1").
    std::vector<std::string> arguments;
    // The parameters passed over, each as written ("utm_source", "data-dir"), for the log.
    std::vector<std::string> ignored;
};

// `query` is the address's search part, with or without its leading '?'. A flag ("autoplay",
// "mute", "fixed-step", "print-analytics", "verbose", "quiet") is on for an empty value or 1, true,
// yes, on, and left out for 0, false, no, off; an option ("seed", "races", "frames", "log-level",
// "monetize") passes its value, percent-decoded ('+' is a space), as "--name=value" for the command
// line to check. Anything else is passed over.
[[nodiscard]] WebArguments ArgumentsFromQuery(std::string_view query);
