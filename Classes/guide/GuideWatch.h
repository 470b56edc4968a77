// Who hears the guide engine's moves: a guide opened or resumed, its current step changed or shown,
// the guide reported finished, closed. The headless program tells them in its transcript; the game
// itself watches nothing.
#pragma once

#include <functional>
#include <string>

struct GuideNote {
    enum Kind { Opened, Resumed, Step, Shown, Reported, Closed };
    Kind kind = Opened;
    int guide = 0;
    int step = 0;    // the current step's type (Step, Shown)
    int index = 0;   // its place, 0 first
    int count = 0;   // the guide's steps
    std::string on;  // the name of the node a shown step points at
};

class NewhandGuide;

class GuideWatch {
  public:
    using Watcher = std::function<void(const GuideNote&)>;
    static void set(Watcher watcher);
    static void tell(const GuideNote& note);
    static bool watching();
    // A step of the guide shown, pointing at the node of that name ("" for none).
    static void tellShown(const NewhandGuide* guide, int stepType, const std::string& on);
};
