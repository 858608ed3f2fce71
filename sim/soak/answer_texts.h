#ifndef TOLVANE_SIM_SOAK_ANSWER_TEXTS_H_
#define TOLVANE_SIM_SOAK_ANSWER_TEXTS_H_

#include <optional>
#include <string>
#include <vector>

#include "planned_request.h"

namespace soak {

// Answer lines the soak reads, as the proxy writes them.
inline constexpr const char* kSignedOutText = "1 退出成功";
inline constexpr const char* kNotSignedInText = "尚未登录";
inline constexpr const char* kOrderAcceptedText = "点菜成功！";
inline constexpr const char* kDuplicateOrderText = "收到流水号重复订单";
inline constexpr const char* kTemporaryDishAcceptedText = "点临时菜成功！";

// What the answer to an order says of it.
enum class OrderAnswer { kAccepted, kDuplicate, kFailed };
OrderAnswer orderAnswerOf(const std::vector<std::string>& lines);

// The table an answer line names ("0005 账单：", "0005台", ...), if any.
std::optional<std::string> tableNamedBy(const std::string& line);

// What is wrong with the answer to `request`: `answer` is the response
// file's lines (UTF-8, header first), nothing when there was no file. An
// answer must be there (none for a switch-on), carry the request's header,
// keep every line within the handheld's 20 bytes, and name no table but the
// request's own. Empty when it is sound.
std::vector<std::string> answerProblems(const PlannedRequest& request,
                                        const std::optional<std::vector<std::string>>& answer);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_ANSWER_TEXTS_H_
