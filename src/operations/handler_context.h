#ifndef TOLVANE_OPERATIONS_HANDLER_CONTEXT_H_
#define TOLVANE_OPERATIONS_HANDLER_CONTEXT_H_

#include "basedata/catalogue_cache.h"
#include "lsclient/local_server_tcp_agent.h"
#include "operations/flow_number_filter.h"
#include "operations/sign_in_table.h"

// What a handler works with: the request processor's state, lent for one
// request under the processor's lock.
struct HandlerContext {
  // Null before start and after stop: every local-server call then counts as
  // one that could not be made.
  LocalServerTcpAgent* agent;
  CatalogueCache& cache;
  SignInTable& signIns;
  // The recent orders' flow numbers; lent by the request processor, which
  // the ordering handler needs (other handlers leave it alone).
  FlowNumberFilter* flowNumbers = nullptr;
};

#endif  // TOLVANE_OPERATIONS_HANDLER_CONTEXT_H_
