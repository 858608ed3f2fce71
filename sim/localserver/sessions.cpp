#include "sessions.h"

#include "lsclient/envelope.h"

std::string Sessions::open(const std::string& account) {
  // A trace id is 128 random bits in hex: as good a token as any.
  std::string token = newTraceId();
  std::lock_guard lock(mutex_);
  accounts_[token] = account;
  return token;
}

std::optional<std::string> Sessions::accountOf(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto found = accounts_.find(token);
  if (found == accounts_.end()) return std::nullopt;
  return found->second;
}

bool Sessions::close(const std::string& token) {
  std::lock_guard lock(mutex_);
  return accounts_.erase(token) > 0;
}
