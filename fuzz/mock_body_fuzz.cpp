// The body of "/mock" as the front end posts it: the route reads the body and
// the request data inside it, writes the simulated request file, runs it
// through the request cycle and reads the answer file back. Whatever the
// body, the answer is a list of lines.
#include "support/control_route.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  const nlohmann::json answer = postToRoute("/mock", textOf(data, size));
  auto lines = answer.find("data");
  expect(lines != answer.end() && lines->is_array() && !lines->empty(),
         "\"/mock\" answers with lines");
  for (const nlohmann::json& line : *lines) expect(line.is_string(), "every line is a text");
  return 0;
}
