/*
 * Maps host names to start functions in one table that registrations fill and lookups read.
 */
#include "ShotHost.h"

#include <map>

namespace {
std::map<std::string, TShotHostStart>& Hosts() {
  // Built on first use, so registrations during static initialisation find it ready.
  static std::map<std::string, TShotHostStart> hosts;
  return hosts;
}
}  // namespace

TShotHostRegistration::TShotHostRegistration(const std::string& name, TShotHostStart start) {
  // A repeated name replaces the earlier function.
  Hosts()[name] = std::move(start);
}

TShotHostStart FindShotHost(const std::string& name) {
  auto it = Hosts().find(name);
  return it == Hosts().end() ? TShotHostStart() : it->second;
}

std::vector<std::string> ShotHostNames() {
  std::vector<std::string> names;
  for (const auto& [name, start] : Hosts()) names.push_back(name);
  return names;
}
