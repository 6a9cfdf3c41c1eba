#pragma once
// A first-in first-out queue on one block of storage that wraps around: pushing at the back
// and popping at the front reuse the same slots, so a queue that stays within the size it
// once reached allocates nothing (a deque allocates and frees a block every few elements).
// It grows, doubling, when full. Reads as a deque does: front, back, [i] from the front,
// and iteration oldest first. Not for use across threads.

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace pinehunt {

template <typename T>
class RingQueue {
  public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

    void push_back(T value) {
        if (count_ == slots_.size()) Grow();
        slots_[(head_ + count_) % slots_.size()] = std::move(value);
        ++count_;
    }
    // A new back element for a queue kept to at most `limit` (> 0) elements: while the
    // queue holds fewer it is a fresh T at the back; once it holds `limit`, the oldest
    // element becomes the newest, its slot and what it owns (a string's buffer) reused, so
    // the caller overwrites it field by field and a full history allocates nothing.
    T& PushRecycled(size_t limit) {
        while (count_ > limit)
            pop_front();
        if (count_ < limit) {
            push_back(T{});
            return back();
        }
        if (count_ == slots_.size()) {
            // Full storage: the front slot is also the next back slot.
            T& reused = slots_[head_];
            head_ = (head_ + 1) % slots_.size();
            return reused;
        }
        T oldest = std::move(front());
        pop_front();
        push_back(std::move(oldest));
        return back();
    }
    // The front element is moved out of its slot, which keeps nothing of it that matters.
    void pop_front() {
        slots_[head_] = T{};
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }
    void clear() {
        while (!empty())
            pop_front();
        head_ = 0;
    }

    T& front() { return slots_[head_]; }
    const T& front() const { return slots_[head_]; }
    T& back() { return (*this)[count_ - 1]; }
    const T& back() const { return (*this)[count_ - 1]; }
    T& operator[](size_t i) { return slots_[(head_ + i) % slots_.size()]; }
    const T& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const RingQueue* queue, size_t index) : queue_(queue), index_(index) {}
        reference operator*() const { return (*queue_)[index_]; }
        pointer operator->() const { return &(*queue_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

      private:
        const RingQueue* queue_ = nullptr;
        size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    // Storage for at least `n` elements, so pushes up to that size allocate nothing.
    void reserve(size_t n) {
        if (n > slots_.size()) Resize(n);
    }

  private:
    void Grow() { Resize(slots_.empty() ? 8 : slots_.size() * 2); }
    void Resize(size_t n) {
        std::vector<T> larger(n);
        for (size_t i = 0; i < count_; ++i)
            larger[i] = std::move((*this)[i]);
        slots_ = std::move(larger);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace pinehunt
