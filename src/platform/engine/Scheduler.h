#pragma once
// The device's scheduler of routines and timed invocations. Owned by the device, stepped
// by its frame: RunTimersAndRoutines after Update, RunEndOfFrame after OnGUI.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Routine.h"

namespace pinehunt {

struct Clock;

class Scheduler {
  public:
    explicit Scheduler(Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Routines --------------------------------------------------------------------------
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    int runningCount() const { return liveRoutines_; }

    // Timed invocations -----------------------------------------------------------------
    void Invoke(Component& owner, std::string name, double delay, double repeat,
                std::function<void()> fn);
    void CancelInvoke(const Component& owner, std::string_view name);
    void CancelAllInvokes(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    bool IsInvoking(const Component& owner) const;

    // Frame phases ----------------------------------------------------------------------
    void RunTimersAndRoutines();
    void RunEndOfFrame();

    // Called by the awaitables.
    void WaitSeconds(uint32_t slot, double seconds, bool realtime);
    void WaitNextFrame(const Routine::promise_type& promise);
    void WaitEndOfFrame(uint32_t slot);
    void WaitPredicate(uint32_t slot, std::function<bool()> predicate, bool until);
    // Returns false when the target has already ended (the awaiting routine goes on).
    bool WaitRoutine(uint32_t slot, RoutineHandle target);
    Component* OwnerOf(uint32_t slot) const;
    void ReportException(uint32_t slot, const char* what);

  private:
    struct Ticket {
        uint32_t slot;
        uint32_t generation;
        int frame = 0;  // frame in which the wait began; frame waits never end in it
    };
    // Kept small: resuming touches only this. Rarely used state lives in side tables
    // indexed by slot (predicates_ of waits, waiters_ of routines being awaited).
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
        bool predicateUntil = true;
    };
    struct Timer {
        double due;
        uint64_t sequence;
        int frame;          // frame in which the wait began; never resumed in the same one
        Ticket ticket;      // for a routine
        uint32_t invokeId;  // for an invocation (ticket unused), 0 otherwise
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };
    // Timers in due order. Waits of one length, started frame after frame, come due in the
    // order they were made: those append to a sorted run in O(1); the others go to a heap.
    class TimerQueue {
      public:
        void Push(const Timer& t);
        bool empty() const { return head_ == run_.size() && heap_.empty(); }
        const Timer& top() const;
        void pop();

      private:
        bool TopIsRun() const;
        std::vector<Timer> run_;
        size_t head_ = 0;
        std::vector<Timer> heap_;
    };
    struct Invocation {
        uint32_t id = 0;
        Component* owner = nullptr;
        std::string name;
        double repeat = 0;
        std::function<void()> fn;
    };

    Ticket TicketOf(uint32_t slot) const;
    bool Current(Ticket t) const;
    uint32_t AllocateSlot();
    void Resume(Ticket ticket);
    void Finish(uint32_t slot);
    void Release(uint32_t slot);
    void RunDueTimers(TimerQueue& queue, double now);
    void RunInvocation(const Timer& timer);
    void RunFrameList(std::vector<Ticket>& list, bool predicates);
    void DrainReady();
    int frame() const;

    Clock& clock_;
    std::vector<Slot> slots_;
    std::vector<std::function<bool()>> predicateOf_;  // by slot
    std::vector<std::vector<Ticket>> waitersOf_;      // by slot: routines awaiting its end
    std::vector<uint32_t> freeSlots_;
    int liveRoutines_ = 0;
    uint64_t sequence_ = 0;

    TimerQueue scaledTimers_;
    TimerQueue realtimeTimers_;
    std::vector<Ticket> nextFrame_;
    std::vector<Ticket> endOfFrame_;
    std::vector<Ticket> predicates_;
    std::vector<Ticket> ready_;

    std::vector<Invocation> invocations_;  // in creation order
    uint32_t nextInvokeId_ = 1;

    // Scratch lists reused each frame so that resuming allocates nothing.
    std::vector<Timer> dueScratch_;
    std::vector<Ticket> ticketScratch_;
};

}  // namespace pinehunt
