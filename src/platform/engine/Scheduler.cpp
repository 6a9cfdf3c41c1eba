/*
 * Keeps each routine in a numbered slot and resumes it when what it waits for has come. A wait
 * files a ticket (slot, generation, frame) in a timer queue or a list; the frame phases take the
 * tickets out and pass them to Resume. Ending a routine moves its waiters to ready_, which the
 * phases drain, and raises the slot's generation, so tickets left behind in the queues no longer
 * match and are dropped when their turn comes. Invocations share the scaled timer queue with the
 * routines.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace pinehunt {

Scheduler::~Scheduler() {
    // Frames still alive belong to components being torn down with the device.
    for (auto& s : slots_) {
        if (s.live && s.handle) s.handle.destroy();
    }
}

int Scheduler::frame() const {
    return clock_.frameCount;
}

// The frame number lets the timer, next-frame and predicate phases tell a wait that began in this
// frame, which they hold over to a later one.
Scheduler::Ticket Scheduler::TicketOf(uint32_t slot) const {
    return Ticket{slot, slots_[slot].generation, frame()};
}

// The generation check is what keeps an old ticket from resuming a different routine that has
// since taken over the same slot.
bool Scheduler::Current(Ticket t) const {
    return t.slot < slots_.size() && slots_[t.slot].live &&
           slots_[t.slot].generation == t.generation;
}

uint32_t Scheduler::AllocateSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    // The three vectors are indexed by the same slot number and must grow together. Growing may
    // move slots_, so a reference into it does not survive a call that can start a routine.
    slots_.emplace_back();
    predicateOf_.emplace_back();
    waitersOf_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

// Runs the routine at once, up to its first wait, so it may already have ended when the handle is
// returned. An empty routine gives an empty handle.
RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    const uint32_t slot = AllocateSlot();
    Slot& s = slots_[slot];
    s.handle = h;
    s.owner = &owner;
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    h.promise().generation = s.generation;
    ++liveRoutines_;
    // Taken before Resume: if the routine ends in there, its slot's generation has moved on and
    // the returned handle would name the wrong one.
    const Ticket ticket = TicketOf(slot);
    Resume(ticket);
    return RoutineHandle{ticket.slot, ticket.generation};
}

void Scheduler::Resume(Ticket ticket) {
    if (!Current(ticket)) return;
    // No reference into slots_ is held across resume(): the routine may start others.
    slots_[ticket.slot].running = true;
    slots_[ticket.slot].handle.resume();
    Slot& s = slots_[ticket.slot];
    s.running = false;
    // This is where a stop asked for during the run takes effect, now that the routine is
    // suspended.
    if (s.handle.done() || s.stopRequested) Finish(ticket.slot);
}

// Waiters are queued rather than resumed here, so they do not run inside the Stop or Resume call
// that ended this routine. A stopped routine wakes its waiters just as a finished one does.
void Scheduler::Finish(uint32_t slot) {
    for (const Ticket& waiter : waitersOf_[slot]) {
        if (Current(waiter)) ready_.push_back(waiter);
    }
    Release(slot);
}

void Scheduler::Release(uint32_t slot) {
    Slot& s = slots_[slot];
    Routine::Handle h = s.handle;
    s.handle = {};
    s.live = false;
    s.owner = nullptr;
    predicateOf_[slot] = nullptr;
    waitersOf_[slot].clear();
    // Skips 0 on wrap-around, because generation 0 marks an empty handle.
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(slot);
    --liveRoutines_;
    // Last, because destroying the frame runs the destructors of the routine's locals, which may
    // call the scheduler again; by now the slot is fully released.
    if (h) h.destroy();
}

void Scheduler::Stop(RoutineHandle handle) {
    const Ticket t{handle.slot, handle.generation};
    if (!handle.valid() || !Current(t)) return;
    // A coroutine may only be destroyed while suspended, so the running one is just marked and
    // Resume finishes it.
    if (slots_[t.slot].running) {
        slots_[t.slot].stopRequested = true;
        return;
    }
    Finish(t.slot);
}

void Scheduler::StopAll(const Component& owner) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.live || s.owner != &owner) continue;
        if (s.running) {
            s.stopRequested = true;
        } else {
            Finish(i);
        }
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return handle.valid() && Current(Ticket{handle.slot, handle.generation});
}

Component* Scheduler::OwnerOf(uint32_t slot) const {
    return slot < slots_.size() ? slots_[slot].owner : nullptr;
}

// Called while the failed routine still holds its slot, so its owner can be named.
void Scheduler::ReportException(uint32_t slot, const char* what) {
    Component* owner = OwnerOf(slot);
    Log::Error("Routine of '{}' stopped by an error: {}", owner ? owner->name() : "?", what);
}

// Waits ------------------------------------------------------------------------------------

void Scheduler::TimerQueue::Push(const Timer& t) {
    if (head_ == run_.size()) {
        run_.clear();
        head_ = 0;
    }
    // Timers that arrive in order are appended to the sorted run at constant cost; only one that
    // belongs before the run's last goes to the heap. Dues of 1, 3 and 2 leave 1 and 3 in run_ and
    // 2 in heap_, and TopIsRun merges them again as 1, 2, 3.
    if (run_.empty() || !TimerLater{}(run_.back(), t)) {
        run_.push_back(t);
    } else {
        heap_.push_back(t);
        std::push_heap(heap_.begin(), heap_.end(), TimerLater{});
    }
}

bool Scheduler::TimerQueue::TopIsRun() const {
    if (head_ == run_.size()) return false;
    return heap_.empty() || !TimerLater{}(run_[head_], heap_.front());
}

// The queue must not be empty: with the run used up, this reads the heap's front unchecked.
const Scheduler::Timer& Scheduler::TimerQueue::top() const {
    return TopIsRun() ? run_[head_] : heap_.front();
}

void Scheduler::TimerQueue::pop() {
    if (TopIsRun()) {
        ++head_;
        // Drop the consumed front now and then; amortised O(1) per timer.
        if (head_ > 1024 && head_ * 2 > run_.size()) {
            run_.erase(run_.begin(), run_.begin() + static_cast<long>(head_));
            head_ = 0;
        }
    } else {
        std::pop_heap(heap_.begin(), heap_.end(), TimerLater{});
        heap_.pop_back();
    }
}

// A negative time counts as 0. The timer's invokeId of 0 marks it as a routine's, not an
// invocation's.
void Scheduler::WaitSeconds(uint32_t slot, double seconds, bool realtime) {
    const double now = realtime ? clock_.unscaledTime : clock_.time;
    (realtime ? realtimeTimers_ : scaledTimers_)
        .Push(Timer{now + std::max(0.0, seconds), ++sequence_, frame(), TicketOf(slot), 0});
}

void Scheduler::WaitNextFrame(const Routine::promise_type& p) {
    // From the promise, not slots_: the hottest wait touches no other memory.
    nextFrame_.push_back(Ticket{p.slot, p.generation, frame()});
}

void Scheduler::WaitEndOfFrame(uint32_t slot) {
    endOfFrame_.push_back(TicketOf(slot));
}

// The function is kept by slot and the list holds only the ticket, so a slot can wait on one
// predicate at a time.
void Scheduler::WaitPredicate(uint32_t slot, std::function<bool()> predicate, bool until) {
    predicateOf_[slot] = std::move(predicate);
    slots_[slot].predicateUntil = until;
    predicates_.push_back(TicketOf(slot));
}

// Returns false if the target has already ended. Its waiters have been handed on by then, so the
// caller must go on at once or it would wait forever.
bool Scheduler::WaitRoutine(uint32_t slot, RoutineHandle target) {
    if (!IsRunning(target)) return false;
    waitersOf_[target.slot].push_back(TicketOf(slot));
    return true;
}

// Invocations ------------------------------------------------------------------------------

void Scheduler::Invoke(Component& owner, std::string name, double delay, double repeat,
                       std::function<void()> fn) {
    const uint32_t id = nextInvokeId_++;
    // The timer knows the invocation only by id. Cancelling erases this record and leaves the
    // timer in the queue, where it finds nothing when it comes due.
    invocations_.push_back(Invocation{id, &owner, std::move(name), repeat, std::move(fn)});
    scaledTimers_.Push(
        Timer{clock_.time + std::max(0.0, delay), ++sequence_, frame(), Ticket{0, 0}, id});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    std::erase_if(invocations_,
                  [&](const Invocation& inv) { return inv.owner == &owner && inv.name == name; });
}

void Scheduler::CancelAllInvokes(const Component& owner) {
    std::erase_if(invocations_, [&](const Invocation& inv) { return inv.owner == &owner; });
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
        return inv.owner == &owner && inv.name == name;
    });
}

bool Scheduler::IsInvoking(const Component& owner) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& inv) { return inv.owner == &owner; });
}

void Scheduler::RunInvocation(const Timer& timer) {
    auto it = std::find_if(invocations_.begin(), invocations_.end(),
                           [&](const Invocation& inv) { return inv.id == timer.invokeId; });
    if (it == invocations_.end()) return;  // cancelled
    if (it->repeat <= 0) {
        // Removed before the call, so the callee may invoke the same name again.
        Invocation inv = std::move(*it);
        invocations_.erase(it);
        inv.fn();
        return;
    }
    // Counted from the due time, not from now, so late frames add no drift: a 0.1 s repeat due at
    // 1.0 but run at 1.03 is next due at 1.1. The current frame number limits it to one call per
    // frame.
    scaledTimers_.Push(
        Timer{timer.due + it->repeat, ++sequence_, frame(), Ticket{0, 0}, timer.invokeId});
    // Copied: the callee may cancel or add invocations, which moves the list.
    std::function<void()> fn = it->fn;
    fn();
}

// Frame phases -----------------------------------------------------------------------------

void Scheduler::RunDueTimers(TimerQueue& queue, double now) {
    // Taken out first, so that waits the resumed routines start (even of 0 s) cannot come
    // due in this same walk, and the queue's sorted run empties before it refills.
    dueScratch_.clear();
    while (!queue.empty() && queue.top().due <= now) {
        dueScratch_.push_back(queue.top());
        queue.pop();
    }
    const int current = frame();
    for (const Timer& t : dueScratch_) {
        // A wait of 0 s begun earlier in frame 10 is due already, but goes back in the queue and
        // ends in frame 11.
        if (t.frame == current) {
            queue.Push(t);  // began this frame: ends in a later one
        } else if (t.invokeId != 0) {
            RunInvocation(t);
        } else {
            Resume(t.ticket);
        }
        // Waiters go on right after the routine they waited for, before the next timer.
        if (!ready_.empty()) DrainReady();
    }
}

void Scheduler::RunFrameList(std::vector<Ticket>& list, bool predicates) {
    ticketScratch_.clear();
    // Waits that begin during the walk land in the emptied list, not in the one being walked.
    // Swapping also keeps both buffers' storage for reuse.
    std::swap(ticketScratch_, list);
    const int current = frame();
    for (size_t i = 0; i < ticketScratch_.size(); ++i) {
        const Ticket t = ticketScratch_[i];
        if (t.frame == current) {
            list.push_back(t);
            continue;
        }
        if (predicates) {
            // Must precede the call: a stopped routine's predicate has been cleared, and the slot
            // may now belong to another routine.
            if (!Current(t)) continue;
            // The predicate may start routines and so move slots_: index again after it.
            const bool value = predicateOf_[t.slot]();
            if (!Current(t)) continue;
            // WaitUntil stores true and WaitWhile false, so the wait ends when the result equals
            // the stored value. Otherwise the same ticket is kept for the next frame.
            if (value != slots_[t.slot].predicateUntil) {
                list.push_back(t);
                continue;
            }
            // Cleared before Resume, since the routine may at once wait on a new predicate in the
            // same slot.
            predicateOf_[t.slot] = nullptr;
        }
        Resume(t);
        if (!ready_.empty()) DrainReady();
    }
    ticketScratch_.clear();
}

// Each ticket is taken out before it is resumed, because the resumed routine may end and add its
// own waiters. A chain of routines waiting on each other thus unwinds in one call.
void Scheduler::DrainReady() {
    while (!ready_.empty()) {
        const Ticket t = ready_.front();
        ready_.erase(ready_.begin());
        Resume(t);
    }
}

void Scheduler::RunTimersAndRoutines() {
    // Picks up the waiters of routines that were stopped since the last phase.
    DrainReady();
    RunDueTimers(scaledTimers_, clock_.time);
    RunDueTimers(realtimeTimers_, clock_.unscaledTime);
    RunFrameList(nextFrame_, false);
    RunFrameList(predicates_, true);
}

// Unlike the other phases it does not check the frame number, so a wait begun this frame ends this
// frame. One begun during the walk goes to the emptied endOfFrame_ and waits for the next call.
void Scheduler::RunEndOfFrame() {
    ticketScratch_.clear();
    std::swap(ticketScratch_, endOfFrame_);
    for (const Ticket& t : ticketScratch_) {
        Resume(t);
        if (!ready_.empty()) DrainReady();
    }
    ticketScratch_.clear();
}

// Routine and awaitables -------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // A Routine owns its frame until release(), so the one held so far has to be destroyed
        // before it is replaced.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to read its message. The exception goes no further: the coroutine then
        // reaches its final suspend, and Resume ends it like one that returned.
        throw;
    } catch (const std::exception& e) {
        scheduler->ReportException(slot, e.what());
    } catch (...) {
        scheduler->ReportException(slot, "unknown error");
    }
}

// The child runs inside Start up to its first wait. If it ends there, WaitRoutine returns false
// and the awaiting routine continues without suspending. The child has its own slot, so stopping
// the awaiting routine does not stop it.
bool Routine::await_suspend(Handle awaiting) {
    Scheduler& scheduler = *awaiting.promise().scheduler;
    const uint32_t slot = awaiting.promise().slot;
    Component* owner = scheduler.OwnerOf(slot);
    const RoutineHandle child = scheduler.Start(*owner, std::move(*this));
    return scheduler.WaitRoutine(slot, child);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitSeconds(h.promise().slot, seconds, false);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitSeconds(h.promise().slot, seconds, true);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitNextFrame(h.promise());
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitEndOfFrame(h.promise().slot);
}
void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().scheduler->WaitPredicate(h.promise().slot, std::move(predicate), true);
}
void WaitWhile::await_suspend(Routine::Handle h) {
    h.promise().scheduler->WaitPredicate(h.promise().slot, std::move(predicate), false);
}

// No coroutine handle is passed in here, so the scheduler comes from the current device rather
// than from the promise.
bool RoutineAwaiter::await_ready() const noexcept {
    return !Device::current().scheduler().IsRunning(target);
}
bool RoutineAwaiter::await_suspend(Routine::Handle h) const {
    return h.promise().scheduler->WaitRoutine(h.promise().slot, target);
}
RoutineAwaiter operator co_await(RoutineHandle handle) {
    return RoutineAwaiter{handle};
}

}  // namespace pinehunt
