#pragma once
// Messages by name: a component class lists the methods it answers to, and animation events or
// tween callbacks reach them by their text name.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Component;
class SceneObject;

using MessageArg = std::variant<std::monostate, float, int, std::string, SceneObject*>;

class MessageTable {
 public:
  using Handler = std::function<bool(Component&, const MessageArg&)>;

  template <class C>
  class Builder;
  template <class C>
  static Builder<C> For();

  void Add(std::string name, Handler handler) {
    entries_.push_back({std::move(name), std::move(handler)});
  }

  // Calls the handler named `name`; false when there is none or the argument does not fit.
  bool Dispatch(Component& target, std::string_view name, const MessageArg& arg) const;
  bool Has(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

template <class C>
class MessageTable::Builder {
 public:
  Builder& Add(std::string name, void (C::*m)()) {
    return Put(std::move(name), [m](C& c, const MessageArg&) {
      (c.*m)();
      return true;
    });
  }
  Builder& Add(std::string name, void (C::*m)(float)) {
    return Put(std::move(name), [m](C& c, const MessageArg& a) {
      if (auto* f = std::get_if<float>(&a)) return (c.*m)(*f), true;
      if (auto* i = std::get_if<int>(&a)) return (c.*m)(static_cast<float>(*i)), true;
      return false;
    });
  }
  Builder& Add(std::string name, void (C::*m)(int)) {
    return Put(std::move(name), [m](C& c, const MessageArg& a) {
      if (auto* i = std::get_if<int>(&a)) return (c.*m)(*i), true;
      return false;
    });
  }
  Builder& Add(std::string name, void (C::*m)(const std::string&)) {
    return Put(std::move(name), [m](C& c, const MessageArg& a) {
      if (auto* s = std::get_if<std::string>(&a)) return (c.*m)(*s), true;
      return false;
    });
  }
  Builder& Add(std::string name, void (C::*m)(SceneObject*)) {
    return Put(std::move(name), [m](C& c, const MessageArg& a) {
      if (auto* o = std::get_if<SceneObject*>(&a)) return (c.*m)(*o), true;
      return false;
    });
  }
  operator MessageTable() const { return table_; }

 private:
  template <class F>
  Builder& Put(std::string name, F f) {
    table_.Add(std::move(name),
               [f](Component& c, const MessageArg& a) { return f(static_cast<C&>(c), a); });
    return *this;
  }
  MessageTable table_;
};

template <class C>
MessageTable::Builder<C> MessageTable::For() {
  return Builder<C>();
}

}  // namespace engine
