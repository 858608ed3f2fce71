#ifndef TOLVANE_SIM_LOCALSERVER_SESSIONS_H_
#define TOLVANE_SIM_LOCALSERVER_SESSIONS_H_

#include <map>
#include <mutex>
#include <optional>
#include <string>

// Tokens handed out at sign-in, each naming the account it authorises.
// Thread-safe: actions run on several server threads.
class Sessions {
 public:
  // A new random token for the account.
  std::string open(const std::string& account);
  // The account a token authorises, if the token is live.
  std::optional<std::string> accountOf(const std::string& token) const;
  // Ends a session; false when the token was not live.
  bool close(const std::string& token);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> accounts_;
};

#endif  // TOLVANE_SIM_LOCALSERVER_SESSIONS_H_
