// Small static helpers shared by the game: the file readers' string form, formatting, the time
// and date texts of the screens, a random integer outside the battle sequence, and the log hooks.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace tw {
class IStream;
}

#if defined(__GNUC__)
#define KRO_PRINTF_LIKE(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define KRO_PRINTF_LIKE(fmt, first)
#endif

class Tools {
  public:
    // One string: a little-endian u16 length and that many bytes, kept up to the first zero byte.
    // Empty when the stream is in error or the length is 0; a string whose bytes end early reads
    // as empty with the stream's error flag set.
    static std::string ReadString(tw::IStream* stream);
    // Writes the length (low byte first) and the bytes. A text over 65,535 bytes cannot be stored:
    // nothing is written and the result is false; a failed write also answers false.
    static bool WriteString(std::string text, tw::IStream* stream);
    // The n bytes of a string whose length was already read (see ReadString).
    static std::string ReadStringBytes(tw::IStream* stream, unsigned n);

    // Debug log hooks; they print nothing (the debug log is switched off).
    static void LOG(const char* format, ...) KRO_PRINTF_LIKE(1, 2);
    static void LOGV(const char* format, va_list args);
    static void initLOG();
    static void setLogOpen(bool open);
    static bool getLogOpen();

    // The device id sent in every login request: a setting of the application, "rqor2686" until
    // configured.
    static const char* getUDID();
    static void setUDID(const std::string& udid);
    static const char* const kDefaultUDID;

    // C library formatting into a buffer of `size` bytes (at most size - 1 characters kept);
    // "" for size 0 or when the buffer cannot be had. Outside text goes in as an argument only.
    static std::string getFormatString(unsigned size, const char* format, ...) KRO_PRINTF_LIKE(2, 3);
    // The same without a size limit.
    static std::string getFormatString(const char* format, ...) KRO_PRINTF_LIKE(1, 2);

    // The text with the first match of the pattern (ECMAScript, case-insensitive) replaced; the
    // replacement may use $&, $n and $$. A pattern that does not compile leaves the text as it is.
    static std::string replaceString(const char* text, const char* pattern, const char* replacement);
    // Every text of the program is UTF-8 already: a copy.
    static std::string GBKToUTF(const std::string& text);

    // Wall-clock milliseconds since 1970 (the framework's injectable clock).
    static int64_t getCurrentTime();
    // A random integer from lrand48: 0 for n == 0; otherwise in [0, n) with 0 twice as likely as
    // each other value (the game's old rule, kept: the lobby track depends on it).
    static int getRand(int n);

    // Local calendar date "year/month/day" without leading zeros.
    static std::string getDate(uint64_t millis);
    // "hh:mm:ss" up to one day (86,400 s is "24:00:00"), then "<days>天后".
    static std::string getTimeDownString(uint64_t seconds);
    // Last-seen text for the milliseconds elapsed: online, just now, minutes, hours, days ago.
    static std::string getDateString(uint64_t millis);
    // Duration in hours and minutes ("2小时", "45分钟", "1小时1分钟", "0小时0分钟").
    static std::string getCostTimeString(unsigned minutes);
    // Angle of the line from (x1, y1) to (x2, y2) in degrees, sign inverted, within [-90, 90].
    static float getAngleWithPoint(float x1, float y1, float x2, float y2);
    // The file name without folder and extension; "" when no "." follows the last "/".
    static std::string getFileName(const std::string& path);
    // Plays the path as a sound effect whatever the effects switch says. Defined with the sound
    // service (library kro_app).
    static void playSound(const char* path);
};
