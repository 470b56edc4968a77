// The conversation a battle dialog box shows, apart from its screen: the lines read from the
// dialog text, and the reveal of one line character by character (a character is a UTF-8 code
// point), which a touch completes or, once complete, moves past.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DialogLine {
    std::string head;  // image base name of the speaker
    std::string name;
    std::string text;
    uint8_t side = 0;  // 0 left bubble, any other value right
};

class DialogLines {
  public:
    // The text is an object whose array "dd" lists the lines ({"head", "name", "cn", "side"}).
    // False, and no lines, for broken JSON or an empty list.
    bool parse(const std::string& json);
    const std::vector<DialogLine>& lines() const { return m_lines; }

  private:
    std::vector<DialogLine> m_lines;
};

class DialogTyping {
  public:
    void start(const std::string& text);
    // One step of the reveal; true when the shown text changed. A line appears whole after
    // (length - 1) steps.
    bool step();
    // A touch: true when the line was far enough along to move on; otherwise the next step shows
    // the whole line.
    bool touch();
    const std::string& shown() const { return m_shown; }
    bool isComplete() const;

  private:
    std::string m_full;
    std::string m_shown;
    int m_count = 0;
    int m_length = 0;
};
