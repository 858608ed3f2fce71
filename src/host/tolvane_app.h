#ifndef TOLVANE_HOST_TOLVANE_APP_H_
#define TOLVANE_HOST_TOLVANE_APP_H_

// The application: its start-up runs the whole life of the proxy, from the
// crash handler and the log session through the main window's message loop
// to the end of the session.
class TolvaneApp {
 public:
  static constexpr const wchar_t* kVersion = L"1.12.0.7120";

  // Returns the process's exit status (0).
  int run();
};

#endif  // TOLVANE_HOST_TOLVANE_APP_H_
