/*
 * Gives update codes their member names and constructs the event that carries a received chat
 * message.
 */
#include "Classes/app/bus/UpdateListenerEvent.h"

#include "Classes/app/model/ChatMessages.h"

// Returns string literals, so the result never needs freeing; an unlisted code gives an empty
// string, not null.
const char* getUpdateCodeName(int32_t code) {
    switch (code) {
#define UPDATE_CODE(member, value, meaning) \
    case value:                             \
        return #member;
#include "Classes/app/bus/UpdateListenerEventTypes.def"
        default:
            return "";
    }
}

UpdateTypeRecvChatMessageValue::UpdateTypeRecvChatMessageValue(ChatMessageData* message_)
    : UpdateListenerEvent(kUpdateRecvChatMessage), message(message_) {}

UpdateTypeRecvChatMessageValue::~UpdateTypeRecvChatMessageValue() {}
