#include "engine/core/message.h"

namespace engine {

bool MessageTable::Dispatch(Component& target, std::string_view name, const MessageArg& arg) const {
  for (const Entry& e : entries_)
    if (e.name == name) return e.handler(target, arg);
  return false;
}

bool MessageTable::Has(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return true;
  return false;
}

}  // namespace engine
