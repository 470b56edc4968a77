// The guild popups the headquarters and the list open on one another, made in one place.
#pragma once

#include <string>

class PopBox;

namespace GuildPopups {

PopBox* createHeadquarters();
PopBox* createSearch();
// Opens the screen behind a headquarters button (the presidency and the ranking with their enter
// animation); false for a button that opens nothing.
bool open(const std::string& button);

}  // namespace GuildPopups
