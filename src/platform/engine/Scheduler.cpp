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

int Scheduler::frame() const { return clock_.frameCount; }

Scheduler::Ticket Scheduler::TicketOf(uint32_t slot) const {
    return Ticket{slot, slots_[slot].generation, frame()};
}

bool Scheduler::Current(Ticket t) const {
    return t.slot < slots_.size() && slots_[t.slot].live && slots_[t.slot].generation == t.generation;
}

uint32_t Scheduler::AllocateSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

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
    ++liveRoutines_;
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
    if (s.handle.done() || s.stopRequested) Finish(ticket.slot);
}

void Scheduler::Finish(uint32_t slot) {
    for (const Ticket& waiter : slots_[slot].waiters) {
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
    s.predicate = nullptr;
    s.waiters.clear();
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(slot);
    --liveRoutines_;
    if (h) h.destroy();
}

void Scheduler::Stop(RoutineHandle handle) {
    const Ticket t{handle.slot, handle.generation};
    if (!handle.valid() || !Current(t)) return;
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

void Scheduler::ReportException(uint32_t slot, const char* what) {
    Component* owner = OwnerOf(slot);
    Log::Error("Routine of '{}' stopped by an error: {}", owner ? owner->name() : "?", what);
}

// Waits ------------------------------------------------------------------------------------

void Scheduler::PushTimer(std::vector<Timer>& heap, Timer timer) {
    heap.push_back(timer);
    std::push_heap(heap.begin(), heap.end(), TimerLater{});
}

void Scheduler::WaitSeconds(uint32_t slot, double seconds, bool realtime) {
    const double now = realtime ? clock_.unscaledTime : clock_.time;
    PushTimer(realtime ? realtimeTimers_ : scaledTimers_,
              Timer{now + std::max(0.0, seconds), ++sequence_, frame(), TicketOf(slot), 0});
}

void Scheduler::WaitNextFrame(uint32_t slot) { nextFrame_.push_back(TicketOf(slot)); }

void Scheduler::WaitEndOfFrame(uint32_t slot) { endOfFrame_.push_back(TicketOf(slot)); }

void Scheduler::WaitPredicate(uint32_t slot, std::function<bool()> predicate, bool until) {
    slots_[slot].predicate = std::move(predicate);
    slots_[slot].predicateUntil = until;
    predicates_.push_back(TicketOf(slot));
}

bool Scheduler::WaitRoutine(uint32_t slot, RoutineHandle target) {
    if (!IsRunning(target)) return false;
    slots_[target.slot].waiters.push_back(TicketOf(slot));
    return true;
}

// Invocations ------------------------------------------------------------------------------

void Scheduler::Invoke(Component& owner, std::string name, double delay, double repeat,
                       std::function<void()> fn) {
    const uint32_t id = nextInvokeId_++;
    invocations_.push_back(Invocation{id, &owner, std::move(name), repeat, std::move(fn)});
    PushTimer(scaledTimers_,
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
    PushTimer(scaledTimers_, Timer{timer.due + it->repeat, ++sequence_, frame(), Ticket{0, 0},
                                   timer.invokeId});
    // Copied: the callee may cancel or add invocations, which moves the list.
    std::function<void()> fn = it->fn;
    fn();
}

// Frame phases -----------------------------------------------------------------------------

void Scheduler::RunDueTimers(std::vector<Timer>& heap, double now) {
    dueScratch_.clear();
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), TimerLater{});
        dueScratch_.push_back(heap.back());
        heap.pop_back();
    }
    const int current = frame();
    for (const Timer& t : dueScratch_) {
        if (t.frame == current) {
            PushTimer(heap, t);  // began this frame: ends in a later one
        } else if (t.invokeId != 0) {
            RunInvocation(t);
        } else {
            Resume(t.ticket);
        }
        DrainReady();
    }
}

void Scheduler::RunFrameList(std::vector<Ticket>& list, bool predicates) {
    ticketScratch_.clear();
    std::swap(ticketScratch_, list);
    const int current = frame();
    for (size_t i = 0; i < ticketScratch_.size(); ++i) {
        const Ticket t = ticketScratch_[i];
        if (!Current(t)) continue;
        if (t.frame == current) {
            list.push_back(t);
            continue;
        }
        if (predicates) {
            // The predicate may start routines and so move slots_: index again after it.
            const bool value = slots_[t.slot].predicate();
            if (!Current(t)) continue;
            if (value != slots_[t.slot].predicateUntil) {
                list.push_back(t);
                continue;
            }
            slots_[t.slot].predicate = nullptr;
        }
        Resume(t);
        DrainReady();
    }
    ticketScratch_.clear();
}

void Scheduler::DrainReady() {
    while (!ready_.empty()) {
        const Ticket t = ready_.front();
        ready_.erase(ready_.begin());
        Resume(t);
    }
}

void Scheduler::RunTimersAndRoutines() {
    DrainReady();
    RunDueTimers(scaledTimers_, clock_.time);
    RunDueTimers(realtimeTimers_, clock_.unscaledTime);
    RunFrameList(nextFrame_, false);
    RunFrameList(predicates_, true);
}

void Scheduler::RunEndOfFrame() {
    ticketScratch_.clear();
    std::swap(ticketScratch_, endOfFrame_);
    for (const Ticket& t : ticketScratch_) {
        Resume(t);
        DrainReady();
    }
    ticketScratch_.clear();
}

// Routine and awaitables -------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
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
        throw;
    } catch (const std::exception& e) {
        scheduler->ReportException(slot, e.what());
    } catch (...) {
        scheduler->ReportException(slot, "unknown error");
    }
}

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
    h.promise().scheduler->WaitNextFrame(h.promise().slot);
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

bool RoutineAwaiter::await_ready() const noexcept {
    return !Device::current().scheduler().IsRunning(target);
}
bool RoutineAwaiter::await_suspend(Routine::Handle h) const {
    return h.promise().scheduler->WaitRoutine(h.promise().slot, target);
}
RoutineAwaiter operator co_await(RoutineHandle handle) { return RoutineAwaiter{handle}; }

}  // namespace pinehunt
