// The trigger's state and the steps the viewer calls on it; the tests on the
// samples run in the oscilloscope mode's handler (scope.cpp).
#include "plot/trigger.h"

#include "app/app.h"
#include "app/settings.h"

TriggerState Trigger;

int32_t ThresholdOf(const Text& text) {
    return TextValue32(text);
}

void ResetTrigger() {
    Trigger = TriggerState();
    Trigger.History.assign(HistoryLength, 0);
    Trigger.SweepSamples.assign(HistoryLength, 0);
    Trigger.ShownSamples.assign(HistoryLength, 0);
}

void ForgetHistory() {
    Trigger.HistoryCount = 0;
}

int32_t PreTriggerColumns() {
    int32_t position = Settings.Position;
    if (position < 0)
        position = 0;
    if (position > 99)
        position = 99;
    return position * (HistoryLength - 1) / 100;
}

void ArmSingle() {
    Trigger.SingleHeld = 0;
    Trigger.SingleTaken = 0;
    SetControlState(PauseButton, 0);
}
