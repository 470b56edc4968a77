#pragma once

#include "framework/core/StringT.h"

namespace tw {
namespace Kro {

class KroNetworkServiceEvent;

// The one receiver of the protocol client's events (the game's network handler). The service calls
// only HandleServiceEvent, once per event and synchronously; the receiver must not keep the event
// past the call (it may take its own references to what it holds).
class IKroNerworkServiceHandler {
  public:
    virtual void HandleServiceEvent(KroNetworkServiceEvent& event) = 0;
    virtual void OnAccoundBound(tw::StringT<char> account, const void* data) = 0;
    virtual void OnAccountPasswordChanged(tw::StringT<char> account, const void* data) = 0;

  protected:
    // The service never destroys its receiver.
    ~IKroNerworkServiceHandler() {}
};

}  // namespace Kro
}  // namespace tw
