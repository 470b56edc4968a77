// Installs the main city and what hangs on it: the factory of the main-city scene, the popups the
// shell opens itself (level-up, unlocked features) and the profile's popups. The program and the
// tests call registerCityScreens once before the shell starts.
#pragma once

class TeamDetailPopBox;

void registerCityScreens();

class CityScreens {
  public:
    CityScreens() = delete;
    // The profile card, over the running scene, with its enter animation.
    static void showProfile();
    // The nickname popup; its owner is the card that opened it (null from the city).
    static void showNickname(TeamDetailPopBox* owner, bool animate);
    // The arena's mode chooser, without enter animation.
    static void showArenaChooser();
    // The notice of a hidden shop that has just opened (2 smuggler, 3 black market).
    static void showShopOpened(unsigned shopType);
};
