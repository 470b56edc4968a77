// Tells in the transcript when the game link came back after it was lost, and which requests the
// protocol client sent again over the new link.
#pragma once

namespace tw {
namespace Kro {
class KroNetworkService;
}
}  // namespace tw

namespace kro {
namespace headless {

class HeadlessTranscript;

class LinkWatch {
  public:
    LinkWatch(HeadlessTranscript& out, tw::Kro::KroNetworkService& service);
    ~LinkWatch();
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    int Reconnects() const { return reconnects_; }

  private:
    HeadlessTranscript& out_;
    tw::Kro::KroNetworkService& service_;
    int reconnects_ = 0;
};

}  // namespace headless
}  // namespace kro
