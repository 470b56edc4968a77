// A recording application shell and a bus recorder for the data-model tests.
#pragma once

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/protocol/KroPlayerInfo.h"

namespace apptest {

// Commands are kept as objects in sent, while the other recorded calls become text lines in calls,
// apart from the statistics call, which is only counted. A test that needs the order between a
// command and a text line has to use onSend.
class RecordingShell : public AppShell {
  public:
    // The object is the installed shell for as long as it lives. The shell it replaced is put back
    // by the destructor, so shells that overlap must be destroyed in reverse order of creation.
    RecordingShell() { m_previous = AppShell::set(this); }
    ~RecordingShell() override { AppShell::set(m_previous); }

    // Hands out the address of the public member, so a test sets up the player by writing to info.
    // The pointer is valid only while this shell lives.
    tw::Kro::KroPlayerInfo* getKroPlayerInfo() override { return &info; }
    void sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) override {
        // Both vectors grow together, so delays[i] belongs to sent[i]. The hook runs last and
        // therefore finds its command already at the end of sent.
        sent.push_back(command);
        delays.push_back(waitDelay);
        if (onSend) onSend(command);
    }
    void showMessage(const std::string& text, int duration) override {
        calls.push_back("toast:" + text + ":" + std::to_string(duration));
    }
    void viewOpen(int levels) override { calls.push_back("viewOpen:" + std::to_string(levels)); }
    void queryVipLvUp(unsigned vip) override { calls.push_back("queryVip:" + std::to_string(vip)); }
    void notificationEnergyFull() override { calls.push_back("energy"); }
    void showAwardItems(const std::string& title, const std::string& second,
                        const std::vector<tw::Kro::KroMailAttachment>& rewards) override {
        // Only the number of rewards goes into the line, not their contents.
        calls.push_back("award:" + title + ":" + second + ":" + std::to_string(rewards.size()));
    }
    void setStatisticsPlayerData(PlayerDatas*) override { ++statistics; }

    tw::Kro::KroPlayerInfo info;
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> sent;
    std::vector<float> delays;
    std::vector<std::string> calls;
    std::function<void(const tw::Ref<tw::Kro::KroGameServerCommand>&)> onSend;
    int statistics = 0;

  private:
    AppShell* m_previous = nullptr;
};

// Records every event of the given codes as "code" or "code:kind:id" for UpdateListenerEventChar
// and "code:levels" for UpdateTypePlayerLvUp.
class BusRecorder {
  public:
    // The recorder's own address is the listener's target and is captured by the callback. It must
    // therefore stay where it was built, and the bus must outlive it, because the destructor still
    // calls the bus.
    BusRecorder(SystemUpdateDispatcher& bus, std::vector<int32_t> codes) : m_bus(bus) {
        bus.addListener(
            this, [this](void*, UpdateListenerEvent& e) { record(e); }, codes);
    }
    ~BusRecorder() { m_bus.removeListenerByTarget(this); }
    std::vector<std::string> events;

  private:
    void record(UpdateListenerEvent& e) {
        std::string s = std::to_string(e.type);
        // The event code decides which type the event is cast to, so whoever sends one of these
        // two codes must send the matching event type. A change with kind 2 and id 7 adds ":2:7"
        // to the code.
        if (e.type == kUpdateCharChanged) {
            auto& c = static_cast<UpdateListenerEventChar&>(e);
            s += ":" + std::to_string(c.kind) + ":" + std::to_string(c.id);
        } else if (e.type == kUpdatePlayerLvUp) {
            s += ":" + std::to_string(static_cast<UpdateTypePlayerLvUp&>(e).levels);
        }
        events.push_back(s);
    }
    SystemUpdateDispatcher& m_bus;
};

}  // namespace apptest
