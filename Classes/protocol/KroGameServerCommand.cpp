#include "Classes/protocol/KroGameServerCommand.h"

namespace tw {
namespace Kro {

void KroGameServerCommand::WritePacket(tw::PacketWriter&) {}

}  // namespace Kro
}  // namespace tw
