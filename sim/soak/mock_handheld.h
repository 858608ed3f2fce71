#ifndef TOLVANE_SIM_SOAK_MOCK_HANDHELD_H_
#define TOLVANE_SIM_SOAK_MOCK_HANDHELD_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "handheld_memory.h"
#include "planned_request.h"
#include "shop_codes.h"

namespace soak {

// What a "/mock" request answers when its type is not one "/mock" takes or
// its data is not JSON.
inline constexpr const char* kMockNotWrittenText = "写入mock数据到本地文件失败";

// The body of a "/mock" request of `type` whose data are `data`.
std::string mockBody(const std::string& type, const nlohmann::json& data);
// The data of the sign-in of the pseudo handheld 001, as 张三.
nlohmann::json mockSignInData();

// A tester at the front end's "/mock": simulated requests of the pseudo
// handheld 001 in a mix of the types "/mock" takes (orders with their repeats
// among them), now and then a type it does not take or data that is not
// JSON. A planned request's bytes are the HTTP body; one whose header is
// empty must be answered with kMockNotWrittenText alone.
class MockHandheld {
 public:
  PlannedRequest next(Random& random, FlowNumbers& flows);
  void answered(const PlannedRequest& request, const std::vector<std::string>& lines,
                Random& random);

 private:
  PlannedRequest order(Random& random, FlowNumbers& flows);

  HandheldMemory memory_;
};

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_MOCK_HANDHELD_H_
