#ifndef TOLVANE_LSCLIENT_ENVELOPE_H_
#define TOLVANE_LSCLIENT_ENVELOPE_H_

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

// The JSON envelope every local-server call travels in: the request (action,
// header, body) and the answer (status members, then the action's "data").
// Each record maps itself to JSON through common/json_fields.h.

struct LSTcpRequestHeader {
  std::string token;
  std::string traceId;
  std::string deviceId;
  std::string requestSource = "J_MOBILE";
  std::string requestOrigin = "JM";
  std::string skipMultipleVersionCheck = "Y";
  // A serialised JSON object, sent as a string, for operations that need a
  // permission grant; empty otherwise.
  std::string authInfo;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("token", token);
    f("traceId", traceId);
    f("deviceId", deviceId);
    f("requestSource", requestSource);
    f("requestOrigin", requestOrigin);
    f("skipMultipleVersionCheck", skipMultipleVersionCheck);
    f("authInfo", authInfo);
  }
};

// The common part of every body. Bodies are destroyed through this base. A
// body that writes only its own keys simply does not list the base's fields.
struct LSTcpRequestBase {
  LSTcpRequestBase() = default;
  LSTcpRequestBase(const LSTcpRequestBase&) = default;
  LSTcpRequestBase(LSTcpRequestBase&&) = default;
  LSTcpRequestBase& operator=(const LSTcpRequestBase&) = default;
  LSTcpRequestBase& operator=(LSTcpRequestBase&&) = default;
  virtual ~LSTcpRequestBase() = default;

  std::string requestId;
  std::string enterpriseId;
  std::string brandId;
  std::string shopId;
  std::string deviceId;  // set by `request`
  std::map<std::string, nlohmann::json> extInfo;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("requestId", requestId);
    f("enterpriseId", enterpriseId);
    f("brandId", brandId);
    f("shopId", shopId);
    f("deviceId", deviceId);
    f("extInfo", extInfo);
  }
};

template <class Body>
struct LSTcpRequest {
  static_assert(std::is_base_of_v<LSTcpRequestBase, Body>,
                "a request body derives from LSTcpRequestBase");

  std::string action;
  LSTcpRequestHeader header;
  Body body;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("action", action);
    f("header", header);
    f("body", body);
  }
};

// The members every answer carries. A true `request` means only that an
// answer arrived and parsed; the business outcome is `success`.
struct LSTcpResponseStatus {
  std::string appVersion;
  bool canRetry = false;
  std::string errorCode;
  std::string errorMsg;
  bool requestCloud = false;
  std::int32_t requestCloudRt = 0;
  bool success = false;
  std::string traceId;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("appVersion", appVersion);
    f("canRetry", canRetry);
    f("errorCode", errorCode);
    f("errorMsg", errorMsg);
    f("requestCloud", requestCloud);
    f("requestCloudRt", requestCloudRt);
    f("success", success);
    f("traceId", traceId);
  }
};

// The answer of an action that returns data. Status-only actions use
// LSTcpResponseStatus alone, which ignores any "data" key.
template <class Data>
struct LSTcpResponse : LSTcpResponseStatus {
  Data data{};

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpResponseStatus::jsonFields(f);
    f("data", data);
  }
};

// A fresh request id: a new GUID as 32 lowercase hex digits, no dashes or
// braces; empty when the system cannot make a GUID.
std::string newTraceId();

#endif  // TOLVANE_LSCLIENT_ENVELOPE_H_
