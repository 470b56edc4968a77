// The keep-alive of a logged-in game link: an empty KEEPALIVE_NOTIFY now and then, which the
// client does not handle; receiving it is enough to restart the client's data timer.
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

void WorldServer::KeepAlive(int connection) {
    const int interval = keepAliveMs_.load();
    if (interval <= 0 || !keptAlive_.insert(connection).second) return;
    // One timer at a time per connection; it ends with the connection.
    struct Beat {
        WorldServer* server;
        int connection;
        void operator()() const {
            const int every = server->keepAliveMs_.load();
            if (every <= 0 || !server->IsOpen(connection)) {
                server->keptAlive_.erase(connection);
                return;
            }
            // Counted before it goes: a reader that heard it sees the count.
            ++server->keepAlivesSent_;
            server->SendOn(connection, code::kKeepAliveNotify, 0, Bytes());
            server->Post(*this, every);
        }
    };
    Post(Beat{this, connection}, interval);
}

void WorldServer::KeepAliveNow() {
    Post([this] {
        // A copy: a failed write may end a link, and its end leaves the set.
        const std::set<int> links = inGame_;
        for (int connection : links) {
            if (!IsOpen(connection)) continue;
            ++keepAlivesSent_;
            SendOn(connection, code::kKeepAliveNotify, 0, Bytes());
        }
    });
}

}  // namespace gs
