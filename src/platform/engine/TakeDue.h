#pragma once

#include <utility>
#include <vector>

namespace pinehunt {

// The simulated services answer after a delay: each keeps a list of replies with a `due`
// time and hands out, once a frame, those whose time has come. TakeDue moves the due ones
// out of `pending`, keeping the order they were queued in (both in what it returns and in
// what it leaves), so replies due together are heard in the order they were asked for.
// Call it from the service's own frame hook, before running any reply: a reply may queue
// new ones, which then wait for a later frame.
template <class Pending>
std::vector<Pending> TakeDue(std::vector<Pending>& pending, double now) {
    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

}  // namespace pinehunt
