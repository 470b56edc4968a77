// Replaying received packets without a connection (the fuzz targets' way in).
#include "Classes/protocol/KroNetworkService.h"

namespace tw {
namespace Kro {

void KroNetworkService::EnterStateForReplay(int loginState, int gameLink, KroGameServerCommand* awaiting) {
    m_loginState = loginState;
    m_gameLink = gameLink;
    if (awaiting && !CommandList::IsLinked(awaiting)) {
        awaiting->AddRef();  // the in-flight list's reference
        m_inFlight.PushBack(awaiting);
    }
}

}  // namespace Kro
}  // namespace tw
