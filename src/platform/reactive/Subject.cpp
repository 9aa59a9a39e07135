/*
 * Turns an exception caught from a subscriber into one line in the error log. The outer catch
 * swallows whatever building or writing that line throws, since an exception leaving a noexcept
 * function would end the program.
 */
#include "platform/reactive/Subject.h"

#include <string>

#include "platform/base/Log.h"

namespace cb::platform::reactive::detail {

void LogSubscriberFailure(const std::exception_ptr& failure) noexcept {
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            log::Error(std::string("[Subject] A subscriber failed: ") + e.what());
        } catch (...) {
            log::Error("[Subject] A subscriber failed with a non-standard exception");
        }
    } catch (...) {
    }
}

}  // namespace cb::platform::reactive::detail
