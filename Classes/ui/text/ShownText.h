// Other players' text (names, chat lines, mail, guild and ranking rows) as a screen shows it.
// The server passes such text on at any length; a label as wide or tall as a hostile text would
// pass a device's texture limit and break the row's layout. What is shown is cut, with an
// ellipsis, at a width the layouts hold; the stored text stays whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ShownText {
  public:
    ShownText() = delete;

    // Widths in columns: a wide character (CJK, kana, hangul, full-width forms and the like)
    // takes two, any other one. These fit the rows at their font sizes with room to spare for
    // the longest name a player can choose (20 characters are allowed, 12 wide ones fit).
    static constexpr size_t kName = 24;    // a player's or a guild's name in a row or a header
    static constexpr size_t kTitle = 40;   // a mail title in the list or on its page
    static constexpr size_t kLine = 240;   // a chat line (its input takes 60 characters)
    static constexpr size_t kBody = 1200;  // a mail's text on its scrolling page
    // Lines of a wrapped text: a chat row and a mail page hold this many line breaks.
    static constexpr size_t kLineBreaks = 5;
    static constexpr size_t kBodyBreaks = 40;

    static constexpr const char* kEllipsis = "…";

    // The text whole when it is at most `columns` wide and has at most `lineBreaks` line breaks;
    // else its longest start within both (never half a character) that leaves room for the
    // ellipsis, and the ellipsis.
    static std::string cut(std::string_view text, size_t columns, size_t lineBreaks = 0);
    // The columns of a text as `cut` counts them (bytes that start no character count one each).
    static size_t columnsOf(std::string_view text);
};
