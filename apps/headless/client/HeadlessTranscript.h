// The headless program's readable output: one line per call, flushed at once so that a run cut
// short still shows how far it got.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kro {
namespace headless {

class HeadlessTranscript {
  public:
    HeadlessTranscript(FILE* out, bool verbose) : out_(out), verbose_(verbose) {}

    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Only with --verbose.
    void Detail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool verbose() const { return verbose_; }
    // Lines written so far.
    uint64_t LineCount() const { return lines_; }

    // A toast told when the game was asked to show it; the screen watch, seeing it on the screen
    // later, takes it (true) instead of telling it again.
    void ToastTold(const std::string& text) {
        toldToasts_.push_back(text);
        lastToast_ = text;
        ++toastCount_;
    }
    bool TakeToldToast(const std::string& text);
    // Toasts the game was asked to show so far, and the newest (a step that ends without its
    // answer names the game's refusal by it).
    uint64_t ToastCount() const { return toastCount_; }
    const std::string& LastToast() const { return lastToast_; }

    // Outside text (server, chat) made safe for one transcript line: control bytes become '?'.
    static std::string Clean(const char* text, size_t length);
    static std::string Clean(const std::string& text) { return Clean(text.data(), text.size()); }

  private:
    void VLine(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    FILE* out_;
    bool verbose_;
    std::vector<std::string> toldToasts_;
    std::string lastToast_;
    uint64_t toastCount_ = 0;
    uint64_t lines_ = 0;
};

}  // namespace headless
}  // namespace kro
