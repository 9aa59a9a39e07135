#pragma once
// What one gated server call came to: the project's one result shape (cb::Result) whose detail
// is the gate's verdict: an outcome (did it take effect?) and a blocking condition (what the gate
// or the boot must do about it), with the answer's status, error type, message and raw error body
// for callers that read more from them. Kind and Error say the same in the common vocabulary
// (Unavailable for a maintenance or a kick in progress, the answer's own kind otherwise);
// NetCallResultOf<T> holds the answer's data in Value, set only on success.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace cb::session {

// Whether the gate may run a call again after a reconnect recovered.
enum class NetCallKind : int32_t { Read = 0, Mutation = 1 };

enum class NetOutcome : int32_t { Success = 0, DefinitiveReject = 1, Unknown = 2 };

enum class NetBlock : int32_t {
    None = 0,
    Session = 1,
    Superseded = 2,
    Maintenance = 3,
    Banned = 4,
    AccountGone = 5,
    InactivePending = 6,
    ClockSkew = 7,
};

std::string_view NetCallKindName(NetCallKind kind);
std::optional<NetCallKind> NetCallKindFromName(std::string_view name);
std::string_view NetOutcomeName(NetOutcome outcome);
std::optional<NetOutcome> NetOutcomeFromName(std::string_view name);
std::string_view NetBlockName(NetBlock block);
std::optional<NetBlock> NetBlockFromName(std::string_view name);

struct NetCallReply {
    NetOutcome Outcome = NetOutcome::Unknown;
    NetBlock Block = NetBlock::None;
    std::optional<std::string> ErrorType;
    int32_t StatusCode = 0;
    std::optional<std::string> Message;
    std::optional<std::string> ErrorBody;

    bool IsSuccess() const noexcept { return Outcome == NetOutcome::Success; }
};

using NetCallResult = cb::Result<void, NetCallReply>;
template <class T>
using NetCallResultOf = cb::Result<std::optional<T>, NetCallReply>;

}  // namespace cb::session
