/*
 * Returns the status of the application's run as the exit code.
 */
#include "host/tolvane_app.h"

int main() {
  TolvaneApp app;
  return app.run();
}
