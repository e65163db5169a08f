// The whole program, pass by pass, through the headless back end and the fake
// serial port: fuzzed chunks and user actions (modes, trigger and baud texts,
// pause, connect and disconnect, port loss, failing reads, clock jumps up to
// the wrap of the tick count, the Info button, close). After every pass:
//   - no picture was shown or copied while open for drawing;
//   - Connected, the connect button and the fake port's open state agree, and
//     the button's caption and the locked combos follow the button;
//   - the sweep counters stay within 0 to 1000, the previous samples within
//     0 to 255;
//   - the picture on screen holds only colours the program draws.
#include "app/app.h"
#include "plot/plot.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/picture_check.h"
#include "tests/support/fakes/fake_serial.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace {

// Whether the connect button was down when the current pass began: the
// control rules at its start follow that state.
int ButtonAtPassStart = 0;
// Reads and paints when the screen's pixels were last looked at.
int CheckedReads = -1;
int CheckedPaints = -1;

// Runs inside the pass, once the link and the information boxes are done and
// before the next window event is taken.
void CheckWithinPass() {
    FUZZ_CHECK(App.Connected == 0 || App.Connected == 1);
    FUZZ_CHECK(App.Connected == ControlState(ConnectButton));
    FUZZ_CHECK((App.Connected == 1) == fake::Port().open);
    FUZZ_CHECK(!fake::Port().openWhileOpen);
    FUZZ_CHECK(!fake::Port().useWhileClosed);
    FUZZ_CHECK(ControlText(ConnectButton) == (ButtonAtPassStart ? u"Trennen" : u"Verbinden"));
    FUZZ_CHECK(ProbeControlEnabled(BaudCombo) == (ButtonAtPassStart == 0));
    FUZZ_CHECK(ProbeControlEnabled(PortCombo) == (ButtonAtPassStart == 0));
}

void CheckAfterPass() {
    FUZZ_CHECK(PictureRuleBreaks() == 0);
    FUZZ_CHECK(Steps.ScopeX >= 0 && Steps.ScopeX <= 1000);
    FUZZ_CHECK(Steps.PlotX >= 0 && Steps.PlotX <= 1000);
    FUZZ_CHECK(App.SweepPos >= 0 && App.SweepPos <= 1000);
    FUZZ_CHECK(Steps.ScopePrev >= 0 && Steps.ScopePrev <= 255);
    FUZZ_CHECK(Steps.PlotPrev >= 0 && Steps.PlotPrev <= 255);
    FUZZ_CHECK(App.AvailableCount <= static_cast<uint32_t>(RxBufferSize));
    FUZZ_CHECK(PictureOpenForDrawing() == WorkCanvas);
    int shown = ProbeShownPicture();
    FUZZ_CHECK(shown == WorkCanvas || shown == LastFrame);
    // Only a pass that read bytes or painted the view can change what is on
    // screen; the others need no new look at all its pixels.
    if (fake::Port().readCalls != CheckedReads || ProbePaintCount() != CheckedPaints) {
        CheckedReads = fake::Port().readCalls;
        CheckedPaints = ProbePaintCount();
        FUZZ_CHECK(OnlyDrawnColours(shown));
    }
}

// One pass; false once the program was asked to close.
bool Pass() {
    ButtonAtPassStart = ControlState(ConnectButton);
    bool running = RunPass();
    CheckAfterPass();
    return running;
}

// A chunk of up to RxBuffer's size (and now and then more): a fuzzed pattern
// repeated to a fuzzed length.
std::vector<uint8_t> FuzzedChunk(FuzzedDataProvider& input) {
    size_t length = input.ConsumeIntegralInRange<size_t>(1, 64);
    if (input.ConsumeIntegral<uint8_t>() == 0xFF)
        length = input.ConsumeIntegralInRange<size_t>(1, RxBufferSize + 5000);
    std::vector<uint8_t> pattern =
        input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(1, 64));
    if (pattern.empty())
        pattern.push_back(0x80);
    std::vector<uint8_t> chunk(length);
    for (size_t i = 0; i < length; ++i)
        chunk[i] = pattern[i % pattern.size()];
    return chunk;
}

Text FuzzedText(FuzzedDataProvider& input) {
    static const char16_t* const texts[] = {u"aus",  u"0",    u"128",    u"255", u"256",    u"-1",
                                            u"$80",  u"%101", u"Aus",    u"",    u" 12x",   u"COM3",
                                            u"COM4", u"COM9", u"921600", u"0",   u"1843200"};
    if (input.ConsumeBool())
        return texts[input.ConsumeIntegralInRange<size_t>(0, sizeof texts / sizeof texts[0] - 1)];
    std::string bytes = input.ConsumeRandomLengthString(24);
    return TextFromUtf8(bytes);
}

void AdvanceClock(uint32_t milliseconds) {
    headless::AdvanceTick(milliseconds);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    ResetFreshMachine();
    AddWorkingPort(u"\\Device\\Serial0", u"COM3");
    fake::AddStringValue(u"\\Device\\Serial1", u"COM4");
    fake::AddBusyDevice(u"COM4");
    if (input.ConsumeBool())
        headless::SetTick(0xFFFFFFFFu - input.ConsumeIntegralInRange<uint32_t>(0, 5000));
    StartUp();
    CheckedReads = CheckedPaints = -1;
    headless::onPollEvent = CheckWithinPass;

    bool running = true;
    for (int action = 0; running && action < 64 && input.remaining_bytes() > 0; ++action) {
        switch (input.ConsumeIntegralInRange<int>(0, 15)) {
        case 0:
            if (fake::QueuedBytes() < 4 * static_cast<size_t>(RxBufferSize))
                fake::QueueBytes(FuzzedChunk(input));
            break;
        case 1:
            ProbePickItem(ModeCombo, input.ConsumeIntegralInRange<int>(0, 7));
            break;
        case 2:
            if (input.ConsumeBool())
                ProbePickItem(TriggerCombo, input.ConsumeIntegralInRange<int>(0, 256));
            else
                ProbeTypeText(TriggerCombo, FuzzedText(input));
            break;
        case 3:
            if (input.ConsumeBool())
                ProbePickItem(BaudCombo, input.ConsumeIntegralInRange<int>(0, 23));
            else
                ProbeTypeText(BaudCombo, FuzzedText(input));
            break;
        case 4:
            ProbeClick(PauseButton);
            break;
        case 5:
            ProbeClick(ConnectButton);
            break;
        case 6:
            fake::FailStatus(input.ConsumeBool());
            break;
        case 7:
            fake::FailReads(input.ConsumeBool());
            break;
        case 8:
            fake::LimitReads(input.ConsumeIntegralInRange<int>(-1, 2000));
            break;
        case 9:
            AdvanceClock(input.ConsumeIntegralInRange<uint32_t>(0, 3000));
            break;
        case 10: {
            // Up to a little before the wrap of the tick count, never by
            // 2^31 ms or more at once (the clock only runs forward).
            uint32_t target = 0xFFFFFFFFu - input.ConsumeIntegralInRange<uint32_t>(0, 3000);
            uint32_t distance = target - TickCount();
            AdvanceClock(distance < 0x80000000u ? distance : 0x7FFFFFFFu);
            break;
        }
        case 11:
            ProbeClick(InfoButton);
            break;
        case 12:
            ProbeRequestClose(MainWindow);
            break;
        case 13:
            ProbeTypeText(PortCombo, FuzzedText(input));
            break;
        case 14:
            ProbePickItem(PortCombo, input.ConsumeIntegralInRange<int>(0, 1));
            break;
        default:
            break;
        }
        int passes = input.ConsumeIntegralInRange<int>(1, 3);
        for (int i = 0; running && i < passes; ++i)
            running = Pass();
    }
    headless::onPollEvent = nullptr;
    FUZZ_CHECK(OnlyDrawnColours(WorkCanvas));
    FUZZ_CHECK(OnlyDrawnColours(LastFrame));
    ShutDown();
    return 0;
}
