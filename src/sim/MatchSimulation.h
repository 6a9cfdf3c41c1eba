#pragma once
// One simulated match: N phones on one in-process room service, in one process on virtual
// time. Each phone has a fresh match profile (tutorial done), opens the splash scene,
// answers the consent and age gate and reaches the menu, whose connection manager connects
// and joins the lobby; then the phone presses start for the run's path (MenuMatchmaking.h):
// the first phone makes the room and is master, the others find it, and the menu loads
// "GamePlay" through the service; an autopilot plays each local hunter. A phone whose path
// fails says so in its event lines and its summary, and the others play on. Run() plays the match
// minute by minute and reports events as they happen; Finish() sends every phone back to the menu,
// where the summary of the match is computed, and returns what each phone earned.
//
// A run is repeatable: the same options (seed included) and the same starting stores give
// the same match, event for event.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/MenuMatchmaking.h"
#include "sim/SimulationSummary.h"

namespace pinehunt {

class Device;
class DeviceRunner;
class ClientTransport;
class MatchRecorder;
class RoomService;

struct SimulationOptions {
    int players = 4;
    bool singlePlayer = false;  // one phone, offline (the path Single)
    MatchPath path = MatchPath::Coop;
    // Every phone a new install (its store in memory, the tutorial not complete): each
    // first plays the tutorial hunt alone (MatchSimulation_Tutorial.cpp), then the match.
    bool fresh = false;
    double tutorialMinutes = 10;  // simulated time a phone has to get through the lesson
    double minutes = 10;
    uint64_t seed = 1;
    // Every phone's link, both ways: one-way delay, up to `jitterMs` more (order is kept),
    // and the share of packets lost (a lost state stream is gone, a lost reliable packet
    // comes again later).
    int latencyMs = 0;
    int jitterMs = 0;
    double lossPercent = 0;
    std::filesystem::path dataDir;  // empty: stores in memory
    // Receives each event line ("t=12.3 phone1 killed a Golem"), in order.
    std::function<void(const std::string&)> onEvent;
    // Receives the fraction of the match played, now and then.
    std::function<void(double)> onProgress;
    // Records the match for its replay when set (Begin, a sample every quarter second,
    // End); must outlive the simulation. Recording changes nothing in the match.
    MatchRecorder* recorder = nullptr;
    // Set: the phones play on a room server reached through this transport (another
    // process), on real time; the link options above do not apply. Unset: one in-process
    // service, on virtual time.
    std::shared_ptr<ClientTransport> transport;
    // With a transport, run on virtual time all the same (a test's own transport).
    bool virtualTime = false;
    // The number of the first phone, in its name, nick name and user id: phones of
    // several processes on one server must differ.
    int firstPhone = 1;
    // Each phone joins the room, or creates it when it is not there (phones of several
    // processes); otherwise the first phone creates it and the others join.
    bool joinOrCreate = false;
};

class MatchSimulation {
  public:
    explicit MatchSimulation(SimulationOptions options);
    ~MatchSimulation();
    MatchSimulation(const MatchSimulation&) = delete;
    MatchSimulation& operator=(const MatchSimulation&) = delete;

    // Every phone connects, joins and stands in the match; false (with error()) if none
    // can, or if a phone's store could not be opened (another process holds it, the
    // data folder cannot be written): a match whose results cannot be kept is not played.
    bool Start();
    // Plays the match to its end.
    void Run();
    // Back to the menu on every phone; the summary. The phones then quit.
    SimulationSummary Finish();
    // Back to the menu on every phone, where the summary of the match is shown; the phones
    // stay, for NextMatch.
    SimulationSummary EndMatch();
    // After EndMatch: each phone spends coins in the menu (MenuShopper's rule) and every
    // phone joins a new match on the same stores. False (with error()) if one cannot.
    bool NextMatch();

    const std::string& error() const { return error_; }
    // After Finish: one line per phone whose store could not be saved (its changes are
    // lost), naming the phone and the path.
    const std::vector<std::string>& storeFailures() const { return storeFailures_; }
    DeviceRunner& runner() { return *runner_; }
    // The in-process service (not with a transport).
    RoomService& service() { return *service_; }
    Device& device(size_t i);
    size_t size() const;
    // A phone that joins the running match now (after Start); false (with error()) if it
    // cannot get in.
    bool JoinLate();
    // Every phone's autopilot and automatic fire stop (the bots hunt on): for comparing the
    // creatures on every phone once the hits in flight have landed.
    void StopHunting();

  private:
    struct Phone;
    void AddPhone(int index);
    bool JoinMatch(size_t i);
    // Asks to join the room, or to create it (MatchSimulation_Remote.cpp).
    void RequestRoom(size_t i, bool create);
    bool JoinOrCreate(size_t i);
    // On a room server: every phone records the creatures at the room's census, once the
    // hunting stopped and the hits in flight have landed.
    void TakeCreatureCensus();
    // Every phone from `from` on opens the splash scene, answers its gate and reaches the
    // menu.
    bool PassSplash(size_t from = 0);
    // What the phone's ad, analytics and gate services report, into its summary.
    void ReadServiceCounts(Phone& phone);
    void KeepAutopilotsOn();
    void ReportEvents();
    void Event(const std::string& line);
    bool AdvanceUntil(const std::function<bool()>& done, double maxSeconds);
    // Advances the match, sampling the recorder every quarter second when there is one.
    void AdvanceRecorded(double seconds);
    void ShopBetweenMatches();
    // Each phone plays the tutorial hunt in its own single-player room, back to the menu;
    // false (with error()) when a phone's lesson does not reach its end.
    bool PlayTutorials();

    SimulationOptions options_;
    std::unique_ptr<DeviceRunner> runner_;
    std::unique_ptr<RoomService> service_;
    std::vector<std::unique_ptr<Phone>> phones_;
    std::string error_;
    std::vector<std::string> storeFailures_;
    bool roomClosedReported_ = false;
    int matchesPlayed_ = 0;
    bool tutorialsPlayed_ = false;
};

}  // namespace pinehunt
