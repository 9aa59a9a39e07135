/*
 * Lets code that expects an IVibrator run against a journal: both overrides end in CallJournal,
 * which is constructed with the name "DesktopVibrator".
 */
#pragma once

#include "platform/device/CallJournal.h"
#include "platform/device/IVibrator.h"

namespace cb::platform::device {

// Records "VibrateOneShot(25, 80)" / "Vibrate(20)".
class DesktopVibrator final : public IVibrator, public CallJournal {
public:
    DesktopVibrator() : CallJournal("DesktopVibrator") {}
    void VibrateOneShot(int64_t milliseconds, int32_t amplitude) override;
    void Vibrate(int64_t milliseconds) override;
};

}  // namespace cb::platform::device
