#ifndef TOLVANE_TESTS_OPERATIONS_SUPPORT_SAMPLE_SHOP_FIXTURE_H_
#define TOLVANE_TESTS_OPERATIONS_SUPPORT_SAMPLE_SHOP_FIXTURE_H_

#include <memory>
#include <string>

#include "local_server.h"
#include "support/processor_fixture.h"

// A started request processor whose local server is the sample shop's,
// served in this process on a free loopback port.
class SampleShopTest : public ProcessorTest {
 protected:
  void SetUp() override {
    ProcessorTest::SetUp();
    Shop shop;
    std::string error;
    ASSERT_TRUE(loadShop(TOLVANE_SAMPLE_SHOP, shop, error)) << error;
    server_ = std::make_unique<LocalServer>(std::move(shop));
    ASSERT_TRUE(server_->start("127.0.0.1", 0, error)) << error;
    startProcessor(server_->port());
  }
  void TearDown() override {
    ProcessorTest::TearDown();  // the processor goes before the server it talks to
    server_.reset();
  }

  std::unique_ptr<LocalServer> server_;
};

#endif  // TOLVANE_TESTS_OPERATIONS_SUPPORT_SAMPLE_SHOP_FIXTURE_H_
