#ifndef TOLVANE_TESTS_OPERATIONS_SUPPORT_SAMPLE_SHOP_FIXTURE_H_
#define TOLVANE_TESTS_OPERATIONS_SUPPORT_SAMPLE_SHOP_FIXTURE_H_

#include <memory>

#include "support/processor_fixture.h"
#include "support/sample_server.h"

// A started request processor whose local server is the sample shop's,
// served in this process on a free loopback port.
class SampleShopTest : public ProcessorTest {
 protected:
  void SetUp() override {
    ProcessorTest::SetUp();
    server_ = startSampleServer();
    ASSERT_FALSE(HasFailure());
    startProcessor(server_->port());
  }
  void TearDown() override {
    ProcessorTest::TearDown();  // the processor goes before the server it talks to
    server_.reset();
  }

  std::unique_ptr<LocalServer> server_;
};

#endif  // TOLVANE_TESTS_OPERATIONS_SUPPORT_SAMPLE_SHOP_FIXTURE_H_
