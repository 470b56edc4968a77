// The screens the headquarters' buttons open, made in one place.
#pragma once

#include <string>

class PopBox;

namespace GuildPopups {

// Opens the screen behind a headquarters button (the presidency and the ranking with their enter
// animation); false for a button that opens nothing.
bool open(const std::string& button);

}  // namespace GuildPopups
