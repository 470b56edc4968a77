// What the headless program tells before it plays: its help, and the mistakes in its command line
// or its folders that would only show late in a run.
#pragma once

#include <string>

#include "apps/headless/client/HeadlessClient.h"

namespace kro {
namespace headless {

// Every option with a line on what it does (kro-headless --help).
const char* HeadlessHelpText();

// False (with the reason in `error`) for options that exclude each other or name a folder that is
// not there. `newPlayer` and `updateDirGiven`: those options were on the command line.
bool CheckExclusiveOptions(const HeadlessOptions& options, bool newPlayer, bool updateDirGiven,
                           std::string* error);

// The reason the run cannot start with these folders (the game's tables, the package), naming the
// folder; empty when they are there.
std::string MissingStartFolder(const HeadlessOptions& options);

}  // namespace headless
}  // namespace kro
