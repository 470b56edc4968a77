/*
 * Declares ref-counted records for the larger tour bodies and the events that hand them on through
 * tw::Ref. A reader fills a record and then attaches it to its event, so a refused reply leaves
 * the reference as it was. Box rewards have no record and sit directly in their event.
 */
#pragma once

// Tour replies: the tour state push, a stage defender, chance cards and boxes, with their events and
// body readers.

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

class KroTourSection : public tw::BaseRefObject {
  public:
    uint8_t state = 0;
    uint32_t index = 0;  // position in the push; not on the wire

  protected:
    // The protected destructor, as in the other records here, rules out stack objects and a direct
    // delete from outside; create them with new and hold them in a tw::Ref.
    ~KroTourSection() override {}
};

class KroTourInfo : public tw::BaseRefObject {
  public:
    uint8_t resetsLeft = 0;
    uint8_t currentSection = 0;
    // In wire order, each hero built from its id, hp and maximum hp.
    std::vector<tw::Ref<KroTourCharacter>> ownHeroes;
    std::vector<tw::Ref<KroTourSection>> sections;

  protected:
    ~KroTourInfo() override {}
};

class KroTourChanceCardInfo : public tw::BaseRefObject {
  public:
    uint8_t drawFlag = 0;
    uint32_t drawValue = 0;
    // One byte per card, stored as received.
    std::vector<uint8_t> cards;

  protected:
    ~KroTourChanceCardInfo() override {}
};

class KroGetTourInfoNotifyEvent : public KroEventT<KroNetworkServiceEvent::EventTypeTourInfoNotify> {
  public:
    tw::Ref<KroTourInfo> info;
};
class KroGetTourEnemyInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetTourEnemyInfo> {
  public:
    // Stays null in a fresh event if the server refuses the request.
    tw::Ref<KroPvpPlayerInfo> info;
};
class KroGetTourChanceCardInfoEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypeGetTourChanceCardInfo> {
  public:
    tw::Ref<KroTourChanceCardInfo> info;
};
class KroTourOpenBoxEvent : public KroEventT<KroNetworkServiceEvent::EventTypeTourOpenBox> {
  public:
    std::vector<KroMailAttachment> rewards;
    // The byte that follows the reward list; 0 in a fresh event when the reply is refused.
    uint8_t boxTail = 0;
};

void ReadTourInfoNotify(tw::PacketReader& r, KroGetTourInfoNotifyEvent& e);
// Standard result (information, reset and chance-card use replies).
void ReadTourStandardResult(tw::PacketReader& r, KroNetworkServiceEvent& e);
void ReadGetTourEnemyInfoRes(tw::PacketReader& r, KroGetTourEnemyInfoEvent& e);
void ReadGetTourChanceCardInfoRes(tw::PacketReader& r, KroGetTourChanceCardInfoEvent& e);
void ReadTourOpenBoxRes(tw::PacketReader& r, KroTourOpenBoxEvent& e);

}  // namespace Kro
}  // namespace tw
