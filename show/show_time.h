// The show times that people type: the --from of the show and of its tools.
#pragma once

#include <string>

// Reads seconds ("95", "95.5") or minutes and seconds ("1:35", "3:00.25"), from 0 to the
// show's length, into milliseconds. Returns false, leaving `milliseconds` alone, for anything
// else.
bool ParseShowTime(const std::string& text, double& milliseconds);
// What ParseShowTime reads, for a refusal's line.
std::string ShowTimeFormats();
