#pragma once
// Event ids of the analytics reports: each constant's value is the id that is sent.
#include <string_view>

namespace vantrel {

class REPORT_PB_EVENT {
  public:
    static constexpr std::string_view COMM_ERR = "pb_comm_err";
    static constexpr std::string_view FORCED_OUT = "pb_comm_forcedout";
};

}  // namespace vantrel
