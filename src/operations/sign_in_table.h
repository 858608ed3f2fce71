#ifndef TOLVANE_OPERATIONS_SIGN_IN_TABLE_H_
#define TOLVANE_OPERATIONS_SIGN_IN_TABLE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "exchange/txt_request.h"
#include "lsclient/messages/login.h"
#include "operations/processor_activity.h"

// Who is signed in on which handheld: the sign-in data of each machine
// number, as the request's header carries it (three bytes, untrimmed). The
// same machine number through different base stations is the same handheld.
//
// An entry is made or replaced only by a successful sign-in and removed only
// by that machine's sign-out; nothing expires and nothing is kept on disk.
// Used under the request processor's lock, so it has none of its own.
class SignInTable {
 public:
  // The machine's sign-in data, or null. Valid until the table next changes.
  const LoginData* signInOf(const TxtRequest& request) const;
  // Signed in with a token the local server can be called with.
  bool isSignedIn(const TxtRequest& request) const;
  // The machine's token; empty when not signed in.
  std::string tokenOf(const TxtRequest& request) const;

  void storeSignIn(const TxtRequest& request, const LoginData& data);
  void eraseSignIn(const TxtRequest& request);

  // Every signed-in machine with its user's name (UTF-8), by machine number.
  std::vector<SignedInMachine> machines() const;
  // Counts the changes: the table is as it was while this stays the same.
  std::uint64_t generation() const { return generation_; }

 private:
  std::map<std::string, LoginData> by_machine_;
  std::uint64_t generation_ = 0;
};

#endif  // TOLVANE_OPERATIONS_SIGN_IN_TABLE_H_
