// Time, date and duration texts of Tools.
#include <climits>
#include <cmath>
#include <ctime>

#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"

namespace {

// The labels are filled through a variadic call that gets an int, so a larger 64-bit count stops
// at INT_MAX instead of wrapping to a negative number.
int clampInt(uint64_t v) { return v > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(v); }

}  // namespace

int64_t Tools::getCurrentTime() { return tw::GetCurrentTimeMillis(); }

std::string Tools::getDate(uint64_t millis) {
    time_t secs = static_cast<time_t>(millis / 1000);
    struct tm local;
    if (!localtime_r(&secs, &local)) return std::string();
    // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 give "2024/1/5".
    return getFormatString("%d/%d/%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Hours are not reduced modulo 24, which lets exactly one day show as 24 hours; 3,661 s gives
// "01:01:01". From 86,401 s on, whole days are counted, rounded down.
std::string Tools::getTimeDownString(uint64_t seconds) {
    if (seconds <= 86400) {
        unsigned long long s = seconds;
        return getFormatString("%02llu:%02llu:%02llu", s / 3600, (s / 60) % 60, s % 60);
    }
    return getFormatString(g_strOnlineTimeLabels[7], clampInt(seconds / 86400));
}

// The limits are tested in rising order and the division rounds down: 179,999 ms still takes label
// 1, 180,000 ms shows 3 minutes and 3,599,999 ms shows 59.
std::string Tools::getDateString(uint64_t millis) {
    if (millis < 30000) return g_strOnlineTimeLabels[0];
    if (millis < 180000) return g_strOnlineTimeLabels[1];
    if (millis < 3600000) return getFormatString(g_strOnlineTimeLabels[2], clampInt(millis / 60000));
    if (millis < 86400000) return getFormatString(g_strOnlineTimeLabels[3], clampInt(millis / 3600000));
    return getFormatString(g_strOnlineTimeLabels[4], clampInt(millis / 86400000));
}

// A zero part is left out when the other part is not zero: 120 gives hours only, 45 minutes only,
// 61 both. A duration of 0 fails both tests and shows both parts.
std::string Tools::getCostTimeString(unsigned minutes) {
    int h = static_cast<int>(minutes / 60);
    int m = static_cast<int>(minutes % 60);
    if (minutes >= 60 && m == 0) return getFormatString("%d%s", h, g_strOnlineTimeLabels[5]);
    if (minutes < 60 && m != 0) return getFormatString("%d%s", m, g_strOnlineTimeLabels[6]);
    return getFormatString("%d%s%d%s", h, g_strOnlineTimeLabels[5], m, g_strOnlineTimeLabels[6]);
}

// atan of the slope ignores which end comes first: (0,0) to (1,1) and the reverse both give about
// -45. The two points must differ, since 0/0 has no angle.
float Tools::getAngleWithPoint(float x1, float y1, float x2, float y2) {
    double a = std::atan((static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1)) * 180.0 / 3.14159;
    return static_cast<float>(-a);
}

std::string Tools::getFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    // Searching from after the last slash ignores dots in folder names, and the first dot ends the
    // name: "a.b/c.tar.gz" gives "c".
    size_t dot = path.find('.', start);
    if (dot == std::string::npos) return std::string();
    std::string name = path.substr(start, dot - start);
    tw::Log("Tools::getFileName = %s", name.c_str());
    return name;
}
