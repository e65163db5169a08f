// The settings record and the names of its values.
#include "app/settings.h"

SettingsRecord Settings;

const int32_t Positions[PositionCount] = {0, 10, 25, 50, 75};

const char16_t* const EdgeNames[EdgeCount] = {u"genau", u"steigend", u"fallend"};
const char16_t* const EdgeLabels[EdgeCount] = {u"Genau", u"Steigend", u"Fallend"};
const char16_t* const TriggerModeNames[TriggerModeCount] = {u"normal", u"auto", u"einzeln"};
const char16_t* const TriggerModeLabels[TriggerModeCount] = {u"Normal", u"Auto", u"Einzeln"};
const char16_t* const AfterglowNames[AfterglowCount] = {u"aus", u"kurz", u"lang", u"unendlich"};
const char16_t* const AfterglowLabels[AfterglowCount] = {u"Aus", u"Kurz", u"Lang", u"Unendlich"};

int32_t SettingNamed(const char16_t* const* names, int count, const Text& text) {
    for (int value = 0; value < count; ++value)
        if (SameTextIgnoringCase(text, names[value]))
            return value;
    return -1;
}
