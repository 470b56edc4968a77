// Event codes and the events carried by the game's event bus (SystemUpdateDispatcher).
#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {
class KroNetworkServiceEvent;
}
}  // namespace tw
class ChatMessageData;

// An event code: below 10000 a service-event type, from 10000 on a client code (the .def list).
// 30000 only ends a code list of addListener; it is never stored or dispatched.
enum UpdateListenerEventType : int32_t {
#define UPDATE_CODE(member, value, meaning) member = value,
#include "Classes/app/bus/UpdateListenerEventTypes.def"
    kUpdateListEnd = 30000,
};

// First and last client code.
constexpr int32_t kUpdateFirstClientCode = 10000;
constexpr int32_t kUpdateLastClientCode = 10053;

// The member name of a client code ("kUpdateRedDot"), or "" for any other value.
const char* getUpdateCodeName(int32_t code);

// A plain event: a code and one pointer-sized word of data (null for plain events). Built on the
// sender's stack and passed by reference; listeners keep nothing of it after their callback.
class UpdateListenerEvent : public tw::BaseRefObject {
  public:
    explicit UpdateListenerEvent(int32_t type_, void* data_ = nullptr) : type(type_), data(data_) {}
    ~UpdateListenerEvent() override {}

    int32_t type;
    void* data;
};

// A service event re-dispatched under its type; `data` is the event, valid during the dispatch.
class UpdateTypeNetworkEventHandValue : public UpdateListenerEvent {
  public:
    UpdateTypeNetworkEventHandValue(int32_t type_, tw::Kro::KroNetworkServiceEvent* event)
        : UpdateListenerEvent(type_, event) {}
    tw::Kro::KroNetworkServiceEvent* getEvent() const {
        return static_cast<tw::Kro::KroNetworkServiceEvent*>(data);
    }
};

// 10008: a chat message arrived.
class UpdateTypeRecvChatMessageValue : public UpdateListenerEvent {
  public:
    explicit UpdateTypeRecvChatMessageValue(ChatMessageData* message_);
    ~UpdateTypeRecvChatMessageValue() override;
    tw::Ref<ChatMessageData> message;
};

// 10009: the player gained `levels` team levels.
class UpdateTypePlayerLvUp : public UpdateListenerEvent {
  public:
    explicit UpdateTypePlayerLvUp(int32_t levels_)
        : UpdateListenerEvent(kUpdatePlayerLvUp), levels(levels_) {}
    int32_t levels;
};

// 10001: what changed in the bag or the roster.
class UpdateListenerEventChar : public UpdateListenerEvent {
  public:
    enum Kind : int32_t {
        KindBagRebuilt = 0,
        KindHeroFragment = 1,  // id: the fragment's item id (= the hero's id)
        KindEquipment = 2,     // id: the equipment or equipment-fragment id
        KindRoster = 3,
    };
    UpdateListenerEventChar(int32_t kind_, int32_t id_)
        : UpdateListenerEvent(kUpdateCharChanged), kind(kind_), id(id_) {}
    int32_t kind;
    int32_t id;
};
