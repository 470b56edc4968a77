// The headless program's frames: one engine frame with the framework's main run loop drained in
// it, paced (frames follow real time at the frame interval, the default) or fast.
#pragma once

namespace kro {
namespace headless {

enum class HeadlessClockMode { Paced, Fast };

// The seam to the host layer's frame driver, which owns the one clock: until it is wired in,
// this runs the engine frame and the run loop itself.
class HeadlessFrames {
  public:
    explicit HeadlessFrames(HeadlessClockMode mode);
    ~HeadlessFrames();
    HeadlessFrames(const HeadlessFrames&) = delete;
    HeadlessFrames& operator=(const HeadlessFrames&) = delete;

    void RunFrame();

  private:
    HeadlessClockMode mode_;
    long long nextDueMs_ = -1;
};

}  // namespace headless
}  // namespace kro
