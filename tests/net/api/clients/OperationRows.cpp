#include "OperationRows.h"

namespace cb::testapi {

std::vector<OperationRow> AllRows() {
    std::vector<OperationRow> rows;
    rows.push_back({.Name = "Lobby.CheckVersion",
                    .Invoke = Invoke([](Clients& c) { return c.Lobby.CheckVersionAsync(); }),
                    .Method = "POST",
                    .Target = "api/lobby/check-version",
                    .Route = "/api/lobby/check-version",
                    .Body = "",
                    .ContentType = "application/json; charset=utf-8",
                    .SuccessData = R"({"updateStatus":"NEEDLESS"})",
                    .DataName = "CheckVersionResponse",
                    .Errors = {{401, Unauthorized}, {403, Forbidden}, {500, InternalError}},
                    .Secured = false});
    return rows;
}

}  // namespace cb::testapi
