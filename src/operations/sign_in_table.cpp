/*
 * Keeps each handheld's sign-in data in a map keyed by the raw machine number from the request
 * header. Lookups return either a pointer into the map or a copy of the token. Each store, and
 * each erase that removed an entry, bumps the generation counter that readers compare to spot a
 * change.
 */
#include "operations/sign_in_table.h"

#include "common/text.h"

const LoginData* SignInTable::signInOf(const TxtRequest& request) const {
  auto found = by_machine_.find(request.machineNumber());
  return found == by_machine_.end() ? nullptr : &found->second;
}

bool SignInTable::isSignedIn(const TxtRequest& request) const {
  const LoginData* data = signInOf(request);
  return data != nullptr && !data->token.empty();
}

std::string SignInTable::tokenOf(const TxtRequest& request) const {
  const LoginData* data = signInOf(request);
  return data == nullptr ? std::string() : data->token;
}

void SignInTable::storeSignIn(const TxtRequest& request, const LoginData& data) {
  by_machine_[request.machineNumber()] = data;
  ++generation_;
}

void SignInTable::eraseSignIn(const TxtRequest& request) {
  // Erasing an unknown machine leaves the generation as it was, so a sign-out without a sign-in is
  // not a change.
  if (by_machine_.erase(request.machineNumber()) != 0) ++generation_;
}

std::vector<SignedInMachine> SignInTable::machines() const {
  std::vector<SignedInMachine> machines;
  for (const auto& [machine, data] : by_machine_)
    machines.push_back({ansiToUtf8(machine), data.name});
  return machines;
}
