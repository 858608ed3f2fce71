#ifndef TOLVANE_SIM_LOCALSERVER_ANSWER_H_
#define TOLVANE_SIM_LOCALSERVER_ANSWER_H_

#include <chrono>
#include <cstdint>
#include <string>

// What the frame server does with one request frame.
struct Answer {
  enum class Kind {
    kFrame,       // one answer frame holding `payload`
    kSplitFrame,  // the same frame in three writes, `pause` apart
    kClose,       // close the connection without answering
    kSilent,      // never answer
    kRawHeader,   // only a header whose length field is `lengthField`
  };
  Kind kind = Kind::kFrame;
  std::string payload;
  std::chrono::milliseconds delay{0};  // before the first byte goes out
  std::chrono::milliseconds pause{0};
  std::uint32_t lengthField = 0;
};

#endif  // TOLVANE_SIM_LOCALSERVER_ANSWER_H_
