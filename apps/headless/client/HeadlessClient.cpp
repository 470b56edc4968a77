#include "apps/headless/client/HeadlessClient.h"

#include <dirent.h>
#include <fcntl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "Classes/activity/ActivityScreens.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/seal/TokenKeyStore.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/arena/ArenaScreens.h"
#include "Classes/bag/BagScreens.h"
#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/battle/scene/BattleScene.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/campaign/CampaignScreens.h"
#include "Classes/city/CityScreens.h"
#include "Classes/equip/EquipScreens.h"
#include "Classes/field/FieldScreens.h"
#include "Classes/guide/GuideRegistration.h"
#include "Classes/guild/GuildScreens.h"
#include "Classes/hero/HeroScreens.h"
#include "Classes/login/Barrage.h"
#include "Classes/login/DownloadAndBanner.h"
#include "Classes/login/LoginScreens.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/recruit/RecruitScreens.h"
#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shop/ShopScreens.h"
#include "Classes/social/SocialScreens.h"
#include "Classes/tour/TourScreens.h"
#include "apps/headless/client/AccountStore.h"
#include "apps/headless/client/BattleReplayWatch.h"
#include "apps/headless/client/GuideSteps.h"
#include "apps/headless/client/HeadlessChannelSdk.h"
#include "apps/headless/client/HeadlessStart.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "apps/headless/client/LinkWatch.h"
#include "apps/headless/client/LiveRival.h"
#include "apps/headless/client/MainThreadCheck.h"
#include "apps/headless/client/PictureWatch.h"
#include "apps/headless/client/ProtocolSteps.h"
#include "apps/headless/client/ScreenWatch.h"
#include "apps/headless/client/TranscriptShell.h"
#include "apps/headless/client/UpdateFileServer.h"
#include "apps/headless/player/PlayerScript.h"
#include "apps/headless/player/ScreenPlayer.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/net/ByteArrayUtils.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Transition.h"
#include "platform/engine/test/Harness.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/test/ScreenPictures.h"
#include "platform/host/HostPackage.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/picture/ScreenPicture.h"
#include "tools/gameserver/WorldServer.h"

namespace kro {
namespace headless {

namespace {

// The armature the battle scene's fighters share (the sample heroes have no file of their own).
std::string SharedFighterArmature() {
    const std::string file = FightScene::kSharedFighterFile;
    return file.substr(0, file.rfind(".csb"));
}

void QuietSink(int, const char*, const char*) {}

// At most this many frames finish a scene change before the program ends (a fade takes one second).
const int kTransitionFrames = 300;

const char* const kRunFolderPrefix = "kro-headless-";
const char* const kDebugUrlFile = "/debugUrl.json";
// Held locked while the run lives: a folder whose lock is free was left by a run that is gone.
const char* const kRunLockFile = "/run.lock";

std::string TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// Takes away the run folders killed runs left in the temporary folder: only this user's, only
// those whose lock no process holds, and only the files a run puts there.
void RemoveStaleRunFolders() {
    const std::string root = TempRoot();
    DIR* d = opendir(root.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, std::strlen(kRunFolderPrefix), kRunFolderPrefix) != 0 ||
            name.size() != std::strlen(kRunFolderPrefix) + 6)
            continue;
        const std::string dir = root + "/" + name;
        struct stat st = {};
        if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
        const int fd = open((dir + kRunLockFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;  // no lock: not ours to judge
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) stale.push_back(dir);
        close(fd);
    }
    closedir(d);
    for (const std::string& dir : stale) {
        unlink((dir + kDebugUrlFile).c_str());
        unlink((dir + kRunLockFile).c_str());
        rmdir(dir.c_str());
    }
}

// The override file that points the network handler at the server, in a folder of its own on
// the engine's search paths for the run.
class DebugUrlFolder {
  public:
    ~DebugUrlFolder() {
        if (dir_.empty()) return;
        unlink((dir_ + kDebugUrlFile).c_str());
        unlink((dir_ + kRunLockFile).c_str());
        if (lock_ >= 0) close(lock_);
        rmdir(dir_.c_str());
    }
    bool Make(const std::string& address) {
        RemoveStaleRunFolders();
        std::string pattern = TempRoot() + "/" + kRunFolderPrefix + "XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return false;
        dir_ = name.data();
        lock_ = open((dir_ + kRunLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) return false;
        // Written by a JSON writer: the address (from the command line) cannot change the document.
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> w(text);
        w.StartObject();
        w.Key("url");
        w.String(address.c_str(), static_cast<rapidjson::SizeType>(address.size()));
        w.EndObject();
        const std::string path = dir_ + kDebugUrlFile;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool written = std::fwrite(text.GetString(), 1, text.GetSize(), f) == text.GetSize();
        if (std::fclose(f) != 0 || !written) return false;
        eng::FileUtils::getInstance()->addSearchPath(dir_ + "/", true);
        return true;
    }

  private:
    std::string dir_;
    int lock_ = -1;
};

// Under --live-rival: the server pairs waiting players with each other, and the rival starts
// against it. False (told in the transcript) when it cannot start.
bool StartLiveRival(const HeadlessOptions& options, const std::string& address, gs::WorldServer* server,
                    LiveRival* rival) {
    if (!options.liveRival) return true;
    if (server) server->SetLivePairing(true);
    LiveRival::Launch launch;
    launch.program = "/proc/self/exe";
    launch.server = address;
    launch.script = options.liveRivalScriptFile;
    launch.frameTable = options.frameTable;
    std::string error;
    if (rival->Start(launch, &error)) {
        std::fprintf(options.out, "kro-headless: a rival plays %s\n", launch.script.c_str());
        return true;
    }
    std::fprintf(options.out, "FAILED: %s\n", error.c_str());
    return false;
}

// Waits for the rival (briefly when this run failed: it may wait for a match that will not come),
// tells its transcript, and fails the run when the rival failed.
int FinishLiveRival(const HeadlessOptions& options, LiveRival* rival, int result) {
    if (!options.liveRival) return result;
    const int code = rival->Finish(result == 0 ? HeadlessOptions::kRivalEndMs : 5000);
    for (const std::string& line : rival->Transcript())
        std::fprintf(options.out, "rival: %s\n", line.c_str());
    // Its log after its transcript, whole lines of their own.
    for (const std::string& line : rival->Log()) std::fprintf(options.out, "rival log: %s\n", line.c_str());
    std::fprintf(options.out, "rival: ended with %d\n", code);
    return code == 0 ? result : 1;
}

// The folder pictures go to (--pictures, else "pictures" in the data folder), made when missing
// and told in the transcript; "" (told too) when it cannot be made. The harness's "picture" step
// draws through the host layer's picture piece.
std::string PictureFolder(const HeadlessOptions& options, HeadlessTranscript& out) {
    eng::test::setScreenPainter([](const std::string& path, std::string* why) {
        return tw::platform::host::ScreenPicture::Save(path, why);
    });
    const std::string folder =
        options.picturesDir.empty() ? options.dataDir + "/pictures" : options.picturesDir;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        out.Line("kro-headless: no pictures: cannot make %s: %s", folder.c_str(),
                 error ? error.message().c_str() : "not a folder");
        return std::string();
    }
    out.Line("kro-headless: pictures go to %s", folder.c_str());
    return folder;
}

}  // namespace

bool ParseHeadlessArgs(int argc, char** argv, HeadlessOptions* options, std::string* error) {
    // Options that cannot go together are told apart from the last one given.
    bool newPlayer = false, updateDirGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (a == "--server") {
            if (!value(&options->serverAddress)) return false;
        } else if (a == "--world") {
            if (!value(&options->worldFile)) return false;
        } else if (a == "--data-dir") {
            if (!value(&options->dataDir)) return false;
        } else if (a == "--server-dir") {
            if (!value(&options->serverDir)) return false;
        } else if (a == "--key-dir") {
            if (!value(&options->keyDir)) return false;
        } else if (a == "--frame-table") {
            if (!value(&options->frameTable)) return false;
            uint8_t table[tw::ByteArrayUtils::kXorVB1TableSize];
            if (!tw::ByteArrayUtils::ParseXorVB1Table(options->frameTable.c_str(), table)) {
                *error = "--frame-table needs 32 hex digits";
                return false;
            }
        } else if (a == "--channel-password") {
            if (!value(&options->channelPassword)) return false;
            const std::string kept = KroChannelService::getChannelPassword();
            const bool digits = KroChannelService::setChannelPassword(options->channelPassword);
            KroChannelService::setChannelPassword(kept);
            if (!digits) {
                *error = "--channel-password needs digits";
                return false;
            }
        } else if (a == "--update-dir") {
            if (!value(&options->updateDir)) return false;
            updateDirGiven = true;
        } else if (a == "--script") {
            if (!value(&options->scriptFile)) return false;
        } else if (a == "--new-player") {
            newPlayer = true;
            options->worldFile = options->newPlayerWorldFile;
            options->scriptFile = options->newPlayerScriptFile;
        } else if (a == "--live-rival") {
            options->worldFile = options->liveWorldFile;
            options->scriptFile = options->liveScriptFile;
            options->liveRival = true;
        } else if (a == "--fast") {
            options->clockMode = tw::platform::host::HostClockMode::Virtual;
        } else if (a == "--paced") {
            options->clockMode = tw::platform::host::HostClockMode::Paced;
        } else if (a == "--pictures") {
            if (!value(&options->picturesDir)) return false;
        } else if (a == "--verbose") {
            options->verbose = true;
        } else if (a == "--write-gap") {
            std::string ms;
            if (!value(&ms)) return false;
            char* end = nullptr;
            const long gap = std::strtol(ms.c_str(), &end, 10);
            if (ms.empty() || *end != '\0' || gap < 0 || gap > 1000) {
                *error = "--write-gap needs milliseconds (0 to 1000)";
                return false;
            }
            options->serverWriteGapMs = static_cast<int>(gap);
        } else if (a == "--help" || a == "-h") {
            options->help = true;
            return true;
        } else {
            *error =
                "unknown option " + a +
                " (options: --script file, --new-player, --fast, --paced, --server host:port, --world file, "
                "--live-rival, --data-dir dir, "
                "--key-dir dir, --server-dir dir, --update-dir dir, --frame-table hex, --pictures dir, "
                "--channel-password digits, --write-gap ms, --verbose)";
            return false;
        }
    }
    if (!CheckExclusiveOptions(*options, newPlayer, updateDirGiven, error)) return false;
    // Two programs wait for each other in real time: a virtual clock would spend a wait's frames at
    // once.
    if (options->liveRival && options->clockMode == tw::platform::host::HostClockMode::Virtual) {
        *error = "--live-rival plays in real time, not with --fast";
        return false;
    }
    return true;
}

int RunHeadless(const HeadlessOptions& options) {
    // Told before anything starts: without them the run would fail late, and less clearly.
    const std::string missing = MissingStartFolder(options);
    if (!missing.empty()) {
        std::fprintf(options.out, "FAILED: %s\n", missing.c_str());
        return 1;
    }
    PlayerScript script;
    std::string scriptError;
    if (!PlayerScript::Load(options.scriptFile, &script, &scriptError)) {
        std::fprintf(options.out, "FAILED: %s\n", scriptError.c_str());
        return 1;
    }
    AccountStore store(options.dataDir, options.keyDir);
    // Before the log sink is chosen: the host platform installs its own.
    const bool prepared = store.PrepareDataDir();
    // The game's tables come with its assets. The documents folder is the engine's writable one:
    // the resource update's files and the data version it delivered.
    if (prepared && !options.assetDir.empty()) {
        tw::platform::host::HostPlatform::Init(options.assetDir.c_str(), "", options.dataDir.c_str(),
                                               options.dataDir.c_str());
    }
    tw::LogSink previous = tw::SetLogSink(options.verbose ? nullptr : &QuietSink);
    // The engine's log lines follow the same switch as the framework's, on every way out; so does
    // what asks whether the framework's log is on (a debug build's transfer lines). A verbose run
    // shows the framework's debug lines too.
    struct EngineLogSwitch {
        explicit EngineLogSwitch(bool quiet)
            : threshold_(tw::SetLogThreshold(quiet ? tw::LogPrioritySilent : tw::LogPriorityDebug)) {
            if (quiet) eng::setLogSink([](const std::string&) {});
        }
        ~EngineLogSwitch() {
            eng::setLogSink(nullptr);
            tw::SetLogThreshold(threshold_);
        }
        int threshold_;
    } engineLog(!options.verbose);
    if (!prepared) {
        std::fprintf(options.out, "FAILED: cannot make %s\n", options.dataDir.c_str());
        tw::SetLogSink(previous);
        return 1;
    }
    // Gone (its thread joined) on every way out, after the game that fetched from it.
    std::unique_ptr<UpdateFileServer> files;
    std::unique_ptr<gs::WorldServer> server;
    std::string address = options.serverAddress;
    if (address.empty()) {
        gs::World world;
        std::string error;
        if (!world.LoadFile(options.worldFile, &error, options.tablesDir)) {
            std::fprintf(options.out, "FAILED: %s\n", error.c_str());
            tw::SetLogSink(previous);
            return 1;
        }
        server.reset(new gs::WorldServer(world));
        // Its keep-alive beats on the run's clock (below), not on a timer of its own, but for a
        // live match's: the timer also keeps the rival's link alive once this run's frames are over.
        if (!options.liveRival) server->SetKeepAliveInterval(0);
        server->SetWriteGap(options.serverWriteGapMs);
        // Every reported battle is played again against the battle the server began: an honest
        // report always agrees (the two ends compute each fighter the same).
        HeadlessBattleRunner::Options check;
        check.armature = SharedFighterArmature();
        server->CheckOwnBattles(check, MainThreadCheckRunner());
        uint8_t table[tw::ByteArrayUtils::kXorVB1TableSize];
        if (!options.frameTable.empty() &&
            tw::ByteArrayUtils::ParseXorVB1Table(options.frameTable.c_str(), table)) {
            gs::FrameCodec::Table serverTable;
            std::copy(table, table + sizeof table, serverTable.begin());
            server->SetFrameTable(serverTable);
        }
        if (!options.serverDir.empty()) {
            std::string storeError;
            if (!PrepareOwnFolder(options.serverDir) ||
                !server->SetAccountStore(options.serverDir + "/accounts.json", &storeError)) {
                std::fprintf(
                    options.out, "FAILED: the server's accounts: %s\n",
                    storeError.empty() ? ("cannot make " + options.serverDir).c_str() : storeError.c_str());
                tw::SetLogSink(previous);
                return 1;
            }
        }
        if (!options.updateDir.empty()) {
            files.reset(new UpdateFileServer(options.updateDir));
            if (!files->Start()) {
                std::fprintf(options.out, "FAILED: the update's file server cannot listen\n");
                tw::SetLogSink(previous);
                return 1;
            }
            server->SetUpdateSource(files->BaseUrl(), options.updateDir);
            std::fprintf(options.out, "kro-headless: update files of %s on %s\n", options.updateDir.c_str(),
                         files->BaseUrl().c_str());
        }
        if (!server->Start()) {
            std::fprintf(options.out, "FAILED: the embedded server cannot listen\n");
            tw::SetLogSink(previous);
            return 1;
        }
        address = server->Address();
        std::fprintf(options.out, "kro-headless: embedded game server on %s (world %s)\n", address.c_str(),
                     options.worldFile.c_str());
    } else {
        std::fprintf(options.out, "kro-headless: server %s\n", address.c_str());
    }

    // Ended (and reaped) on every way out, before the server it plays through.
    LiveRival rival;
    if (!StartLiveRival(options, address, server.get(), &rival)) {
        if (server) server->Stop();
        if (files) files->Stop();
        tw::SetLogSink(previous);
        return 1;
    }

    int result = 1;
    // The engine the screens run on; its director's frames carry the whole run.
    eng::test::Engine engine;
    DebugUrlFolder debugUrl;
    std::string packageError;
    if (!options.packageDir.empty() &&
        !tw::platform::host::HostPackage::Mount(options.packageDir, &packageError)) {
        std::fprintf(options.out, "FAILED: the package: %s\n", packageError.c_str());
    } else if (!debugUrl.Make(address)) {
        std::fprintf(options.out, "FAILED: cannot write the server address for the network handler\n");
    } else {
        // The engine's objects (channel service, player model) need a pool.
        eng::AutoreleasePoolScope pool;
        HeadlessTranscript out(options.out, options.verbose);
        HeadlessChannelSdk sdk;
        HeadlessChannelHost channelHost;
        KroChannelService::setSdk(&sdk);
        KroChannelService::setHost(&channelHost);
        KroNetworkHandler::setFrameTableSetting(options.frameTable);
        if (!options.channelPassword.empty()) KroChannelService::setChannelPassword(options.channelPassword);
        // The host layer's frames: the main run loop drained in each, under the chosen clock.
        tw::platform::host::HostFrameDriver frames(options.clockMode);
        // On a busy machine a loopback reply can take longer than the driver's default second of
        // real time; the virtual clock must not time out a reply that is on its way. (A silent
        // server still ends with the client's time-out, this much later.)
        frames.SetNetworkWaitLimit(options.networkWaitMs);
        // The game writes below its data folder; its screens so far: the login scene, with the
        // resource update's popup and the broadcast banner, the main city, the campaign with the
        // newbie guide, the social screens, the shops and the activities, the heroes, the smithy,
        // the bag, the battle scene and its popups, the arena, the recruitment, the tour and the
        // trials, the guild and the magnetic field.
        eng::FileUtils::getInstance()->setWritablePath(options.dataDir + "/");
        registerLoginScreens();
        registerDownloadAndBanner();
        registerGuide();
        registerCityScreens();
        registerCampaignScreens();
        registerSocialScreens();
        registerShopScreens();
        registerActivityScreens();
        registerHeroScreens();
        registerEquipScreens();
        registerBagScreens();
        registerBattleScene();
        registerBattlePopups();
        registerArenaScreens();
        registerRecruitScreens();
        registerTourScreens();
        registerGuildScreens();
        registerFieldScreens();
        // The game itself, started as the engine starts it.
        AppDelegate delegate;
        delegate.launch();
        // Every run draws the same: the nickname's dice, the opening story's cards.
        GameApp::getInstance()->initRandom(options.randomSeed);
        // The game's saves seal the account with the stored key; the login is the game's own
        // (the channel's SDK has no login screen here).
        // (The login scene made at start-up read them without the key: read again.)
        if (SaveDatas* saves = SaveDatas::getInstance()) {
            saves->setKeyStore(store.keyStore());
            saves->readLoginData();
        }
        if (KroChannelService* channel = KroChannelService::getInstance()) channel->setUseTWLogin(true);
        {
            KroNetworkHandler& handler = *KroNetworkHandler::getInstance();
            TranscriptShell shell(out, *GameApp::getInstance(), handler);
            LiveEndWatch liveEnd(out);
            LinkWatch link(out, *handler.getKroNetworkService());
            // A fast frame waits for the network while a login is under way or a request lacks
            // its answer, so a step's frame bound is not spent before a loopback reply.
            // So does the protocol client's own login-server dialogue (the device check, and the
            // server list it then asks for), which the handler does not count as a login: else the
            // start screen's intro could end before the list, and its notice, arrived.
            tw::Kro::KroNetworkService* service = handler.getKroNetworkService();
            // Nothing comes over a game link that is lost.
            // Part of a frame held means the rest is on its way.
            const auto awaiting = [&handler, service] {
                if (service->GetGameLink() == tw::Kro::KroNetworkService::GameLinkLost) return false;
                tw::NWClientService* client = service->GetClient();
                return handler.getLoginRequestState() != 0 || service->isHasCommand() ||
                       service->IsInServerListDialogue() || (client && client->HoldsPartialFrame());
            };
            frames.SetAwaiting(awaiting);
            // The embedded server's keep-alive beats on the run's clock (the virtual one with
            // --fast), between requests: a beat of real time comes far apart on a clock that runs
            // ahead (the frames would wait for it at every data time-out), and one that lands at a
            // frame of its own choosing makes the frames after it settle there, in one run and not
            // in the next. A third of the client's data time-out: fewer beats, each of which the
            // frames let settle, and two may go missing.
            const int64_t beatMs = tw::Kro::KroNetworkService::kDataTimeoutMs / 3;
            int64_t lastBeat = tw::GetSteadyMillis();
            const bool beatOnClock = !options.liveRival;
            const auto keepAlive = [&server, &lastBeat, &awaiting, beatMs, beatOnClock] {
                if (!server || !beatOnClock || awaiting()) return;
                const int64_t now = tw::GetSteadyMillis();
                if (now - lastBeat < beatMs) return;
                lastBeat = now;
                server->KeepAliveNow();
            };
            // An answer's pushes may come apart from it (a real network splits writes): the clock
            // waits until the link has been quiet a moment.
            frames.SetSettle(options.settleMs, [service]() -> uint64_t {
                tw::NWClientService* client = service->GetClient();
                return client ? client->GetBytesReceived() : 0;
            });
            frames.RunFrame();
            {
                eng::test::ScreenDriver screen(engine);
                ScreenWatch watch(out, screen);
                watch.SetTipBoxes(
                    [&shell](const std::vector<std::string>& tips) { shell.TipBoxesShown(tips); });
                // Pictures of the screen: the script's steps, and with --pictures every change.
                const std::string pictureFolder = PictureFolder(options, out);
                std::unique_ptr<PictureWatch> pictures;
                std::string noPictures;
                if (!options.picturesDir.empty() && !pictureFolder.empty()) {
                    if (tw::platform::host::ScreenPicture::Available(&noPictures)) {
                        pictures.reset(new PictureWatch(out, screen, pictureFolder));
                    } else {
                        out.Line("kro-headless: %s", noPictures.c_str());
                    }
                }
                BattleReplayWatch replays(out);
                ProtocolSteps steps(out, store, sdk, handler);
                GuideSteps guides(out);
                const bool fast = options.clockMode == tw::platform::host::HostClockMode::Virtual;
                const auto frameInterval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(eng::Director::getInstance()->getAnimationInterval()));
                auto transferPace = std::chrono::steady_clock::now();
                ScreenPlayer player(
                    screen,
                    [&frames, &watch, &replays, &steps, &pictures, &keepAlive, fast, frameInterval,
                     &transferPace] {
                        frames.RunFrame();
                        keepAlive();
                        watch.AfterFrame();
                        replays.AfterFrame();
                        steps.AfterFrame();
                        if (pictures) pictures->AfterFrame();
                        // While a file transfer runs (in real time, on its own thread) fast frames
                        // follow real time: the game link's time-outs on the virtual clock must
                        // not run out while the files come, and a step's frame bound stands for
                        // the real time it says.
                        if (fast && watch.Fetching()) {
                            transferPace += frameInterval;
                            const auto now = std::chrono::steady_clock::now();
                            if (transferPace < now - frameInterval) transferPace = now;
                            std::this_thread::sleep_until(transferPace);
                        }
                    },
                    [&out](const std::string& line) { out.Line("%s", line.c_str()); });
                steps.AddTo(player);
                player.SetPictureFolder(pictureFolder);
                guides.AddTo(player);
                player.AddCommand("error", shell.ErrorStep());
                shell.SetStepCounter([&player] { return player.StepsDone() + 1; });
                const int64_t end =
                    tw::SystemMonotonicMillis() + (fast ? options.timeoutMs : options.pacedTimeoutMs);
                player.SetExpired([end] { return tw::SystemMonotonicMillis() >= end; });
                // A lost game link that stays lost ends the run at once: no step can bring it back
                // (a script may still take the tip's retry within the grace).
                int framesLost = 0;
                player.SetAbort([&shell, service, &options, &framesLost]() -> std::string {
                    if (shell.LinkLostAt() < 0) return "";
                    if (service->IsConnectedToGameServer() &&
                        service->GetGameLink() != tw::Kro::KroNetworkService::GameLinkLost) {
                        shell.LinkIsUp();
                        framesLost = 0;
                        return "";
                    }
                    if (++framesLost <= options.lostLinkFrames) return "";
                    return "the link to the game server is lost (the connection-lost tip shows)";
                });
                if (player.Run(script)) {
                    out.Line("done: %d steps, %d game requests answered", player.StepsDone(),
                             steps.RequestsAnswered());
                    result = 0;
                }
                shell.SetStepCounter(nullptr);
                if (replays.Differed() > 0) {
                    out.Line("FAILED: %d battles ended otherwise when played again from their record",
                             replays.Differed());
                    result = 1;
                }
                // Every battle the run plays is honest: a report the server refuses was computed
                // otherwise on its end.
                if (server) {
                    out.Line("kro-headless: the server played %d battle reports again and refused %d",
                             server->CheckedReports(), server->RefusedReports());
                    if (server->RefusedReports() > 0) {
                        out.Line("FAILED: the server refused %d honest battle reports",
                                 server->RefusedReports());
                        result = 1;
                    }
                }
            }
            // The game may have recovered and the script gone on, but a green run meets no trouble
            // it did not ask for.
            const std::vector<TranscriptShell::Trouble> unexpected = shell.Unexpected();
            if (!unexpected.empty()) {
                const TranscriptShell::Trouble& first = unexpected.front();
                const std::string at = first.step > 0 ? " (at step " + std::to_string(first.step) + ")" : "";
                out.Line("%s: the script met %zu tip(s) or error(s) it did not expect, the first%s: %s",
                         result == 0 ? "FAILED" : "also", unexpected.size(), at.c_str(), first.what.c_str());
                result = 1;
            }
            // A scene change under way ends first: the engine cannot be taken down while a
            // transition holds both scenes (a script may fail or end in the middle of one).
            for (int i = 0;
                 i < kTransitionFrames && dynamic_cast<eng::TransitionScene*>(engine.runningScene()); ++i)
                frames.RunFrame();
            // Leaving the game, as the game does on exit: the notice has no reply, but closing drops
            // what the client has not written yet, so the queue is let out first (briefly).
            if (service->IsConnectedToGameServer()) {
                handler.onReqLogout();
                const int64_t until = tw::SystemMonotonicMillis() + 1000;
                tw::NWClientService* client = service->GetClient();
                while (client && client->GetQueuedCount() > 0 && tw::SystemMonotonicMillis() < until)
                    tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
            }
            service->disconnect();
            // Closing items of the client drain before it goes.
            tw::HostRunLoop::GetMainLoop()->RunPending();
            frames.SetAwaiting(nullptr);
            frames.SetSettle(0, nullptr);
        }
        // The game's services go before the engine they run on; so do the campaign's progress and
        // the newbie guide that the entered game world made (as leaving the game world takes them).
        const GameAppHooks& hooks = GameAppHooks::get();
        if (hooks.campaign.destroy) hooks.campaign.destroy();
        if (hooks.guide.destroy) hooks.guide.destroy();
        GameApp::destroyInstanceForTests();
        GameApp::clearScreens();
        // The broadcast banner the main city took lives on its own until the program ends.
        Barrage::destroyInstance();
        KroPlatformService::destroy();
        KroNetworkHandler::resetDebugUrl();
        KroChannelService::destroyInstance();
        KroChannelService::setHost(nullptr);
        KroChannelService::setSdk(nullptr);
    }
    tw::HostRunLoop::GetMainLoop()->RunPending();
    engine.shutdown();
    result = FinishLiveRival(options, &rival, result);
    if (server) server->Stop();
    if (files) files->Stop();
    tw::SetLogSink(previous);
    return result;
}

}  // namespace headless
}  // namespace kro
