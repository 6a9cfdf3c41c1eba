#pragma once
// Base of everything that lives in a device's world and can be destroyed. A Ref<T> is a
// reference that can tell that its object is gone, so a component may keep a target, a
// marker or a pickup across that object's destruction.

#include <memory>

namespace pinehunt {

class Object {
  public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the Destroy call until the object is actually removed at the end of the
    // frame; such an object still answers but should be treated as leaving.
    bool destroyRequested() const { return destroyRequested_; }

  protected:
    template <typename T>
    friend class Ref;
    template <typename Interface, typename Null>
    friend class Port;
    friend class World;
    friend class GameObject;
    // The token Refs watch; released when the object is really destroyed.
    std::shared_ptr<char> life_;
    bool destroyRequested_ = false;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: a Ref stands wherever a pointer would
        if (object != nullptr) {
            life_ = static_cast<const Object*>(object)->life_;
            ptr_ = object;
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or nullptr once it has been destroyed.
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

  private:
    std::weak_ptr<char> life_;
    T* ptr_ = nullptr;
};

}  // namespace pinehunt
