// The parsers that only read their record and raise it, one per KRO_RECORD row of the dispatch table.
#include "Classes/protocol/KroActivityReplies.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/protocol/KroMailReplies.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/protocol/KroShopReplies.h"
#include "Classes/protocol/KroWorldBossReplies.h"

namespace tw {
namespace Kro {

// The form for replies to a request. The request parameter stays unnamed and the event leaves
// without it, so a parser that must pass the request on, or needs service state such as the
// gathered lists, has to be written by hand. A row's event must be default constructible and its
// reader must take just the packet reader and the event.
#define KRO_RECORD(code, parser, Event, read)                                    \
    void KroNetworkService::parser(uint16_t, uint16_t, tw::PacketReader& reader, \
                                   tw::Ref<KroGameServerCommand>) {              \
        Event event;                                                             \
        read(reader, event);                                                     \
        Raise(event);                                                            \
    }
// The same three steps for packets that answer no request, hence the signature without a command.
#define KRO_RECORD_NOTIFY(code, parser, Event, read)                               \
    void KroNetworkService::parser(uint16_t, uint16_t, tw::PacketReader& reader) { \
        Event event;                                                               \
        read(reader, event);                                                       \
        Raise(event);                                                              \
    }
#include "Classes/protocol/KroReplyParsers.def"

}  // namespace Kro
}  // namespace tw
