#pragma once

#include <string>
#include <vector>

// Faults that keep the app from serving a child, found before the first scene: a font it cannot
// draw text with, a data folder it cannot save in. Each entry is a message for the user; empty
// when the app can start.
std::vector<std::string> StartupProblems();
