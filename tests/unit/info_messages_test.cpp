// The information messages: both texts as the user reads them, their titles,
// the order of the boxes and the state of InfoButton while they are open.
#include "app/app.h"
#include "info/info.h"
#include "tests/support/fakes/fake_serial.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The title that both boxes carry. The main window's title is checked against it too.
const char16_t* const ExpectedTitle = u"Kurvomat - 1.0.0.1";

// The description text exactly as BuildDescriptionMessage leaves it in App.InfoText, with its tabs
// and CRLF line ends. It is compared whole, so any changed character fails the tests.
const char16_t* const ExpectedDescription =
    u"Name:\t\t\tKurvomat\r\n"
    u"Version: \t\t\t1.0.0.1\r\n"
    u"erstellt am: \t\t15.04.2013\r\n"
    u"letztes Update: \t\t17.04.2013\r\n"
    u"erstellt von: \t\tKurvomat-Entwickler\r\n"
    u"E-Mail: \t\t\tkurvomat@example.org\r\n"
    u"\r\n"
    u"-------------------------------------------------------------------------------------\r\n"
    u"\r\n"
    u"Dieses Programm liest die empfangenen Daten byteweise ein und interpretiert sie als "
    u"Bin\u00e4rdaten. Die vertikale Aufl\u00f6sung betr\u00e4gt 8 Bit (256 Zust\u00e4nde), da "
    u"immer nur ein Byte ausgewertet und dargestellt wird. Die Software dient zum Messen von "
    u"Spannungsverl\u00e4ufen bis in den unteren KHz-Bereich. \r\n"
    u"\r\n"
    u"Raster-Abstand vertikal:\t32 Pixel (Gesamt: 8 Linien)\r\n"
    u"Raster-Abstand horizontal:\t50 Pixel (Gesamt: 20 Linien)\r\n"
    u"Breite des Graphen:\t\t1000 Pixel (jeder Pixel stellt ein Messwert dar)\r\n"
    u"H\u00f6he des Graphen:\t\t256 Pixel (jeder Pixel stellt ein Zustand dar)\r\n"
    u"Typische Zeitaufl\u00f6sung:\t20\u00b5s/Pixel (ist f\u00fcr den Arduino m\u00f6glich)\r\n"
    u"maximale Zeitaufl\u00f6sung:\t5,4\u00b5s/Pixel (ist f\u00fcr max. darstellbar)\r\n"
    u"Triggerung:\t\teinfache Triggerung  m\u00f6glich (pos. Flanke)\r\n"
    u"\r\n"
    u"-------------------------------------------------------------------------------------\r\n"
    u"\r\n"
    u"Diese Software ist Freeware und die Nutzung geschieht auf eigene Gefahr. \r\n";

// The sketch text that BuildSketchMessage leaves in App.InfoText; it is the second box to be
// shown.
const char16_t* const ExpectedSketch =
    u"Beispiel f\u00fcr den Arduino-Sketch:\r\n"
    u"-------------------------------------------------------------------------------------\r\n"
    u"\r\n"
    u"// Definiert die Bitnamen (sbi -> SetBit = 1, cbi -> ClearBit = 0)\r\n"
    u"#ifndef cbi\r\n"
    u"#define cbi(sfr, bit) (_SFR_BYTE(sfr) &= ~_BV(bit))\r\n"
    u"#endif\r\n"
    u"#ifndef sbi\r\n"
    u"#define sbi(sfr, bit) (_SFR_BYTE(sfr) |= _BV(bit))\r\n"
    u"#endif\r\n"
    u"\r\n"
    u"\r\n"
    u"void setup() {\r\n"
    u"    // Setzt den ADC-Divisor von 128 Bit auf 16 Bit. Die Genauigkeit\r\n"
    u"    // sinkt etwas, aber die Geschwindigkeit steigt um das 6,5-fache.\r\n"
    u"    sbi(ADCSRA,ADPS2);\r\n"
    u"    cbi(ADCSRA,ADPS1);\r\n"
    u"    cbi(ADCSRA,ADPS0);\r\n"
    u"\r\n"
    u"    int dummy = analogRead(A0);   // setzt die Analog-Register korrekt\r\n"
    u"    sbi(ADMUX, ADLAR);   // damit kriegen wir die oberen 8 Bit direkt in ADCH\r\n"
    u"    ADCSRB = 0;\t\t// free running mode\r\n"
    u"    sbi(ADCSRA,ADATE);\t// Auto Trigger Enable\r\n"
    u"    sbi(ADCSRA, ADSC);\t// starte Konvertierung\r\n"
    u"    Serial.begin(921600);\t// serielle Verbindung starten\r\n"
    u"}\r\n"
    u"\r\n"
    u"\r\n"
    u"void loop() {\r\n"
    u"    loop_until_bit_is_set(ADCSRA, ADIF); // warte bis Konvertierung abgeschlossen.\r\n"
    u"    sbi(ADCSRA,ADIF);\t\t\t// L\u00f6sche Interrupt Flag\r\n"
    u"    Serial.write(ADCH);\r\n"
    u"}\r\n"
    u"\r\n"
    u"-------------------------------------------------------------------------------------\r\n";

// What a test sees while a box is open.
struct OpenBox {
    Text title;
    Text text;
    // ControlState(InfoButton) read at the moment the box appears, so it shows whether the button
    // is still down while the box is open.
    int infoButton;
    // headless::Messages().size() when this box appears, counting the box itself; a 1 means no
    // other box was open or shown before it.
    size_t boxesSoFar;
};

class Information : public ::testing::Test {
  protected:
    // The message hook is set only after StartUp, so boxes collects just the messages the test's
    // own actions produce.
    void SetUp() override {
        ResetFreshMachine();
        StartUp();
        // Runs while the box is open, so the state it copies is the state the user sees behind the
        // box.
        headless::onMessage = [this](const headless::Message& message) {
            boxes.push_back({message.title, message.text, ControlState(InfoButton),
                             headless::Messages().size()});
        };
    }
    // The user presses InfoButton; the passes that follow take the click
    // and then show the boxes.
    void PressInfoButton() {
        ProbeClick(InfoButton);
        RunPass();
        RunPass();
    }
    std::vector<OpenBox> boxes;
};

TEST_F(Information, MessagesReadAsWritten) {
    // Left-over text in App.InfoText shows that each Build call replaces the text rather than
    // adding to it.
    App.InfoText = u"left over";
    BuildDescriptionMessage();
    EXPECT_EQ(App.InfoText, ExpectedDescription);
    BuildSketchMessage();
    // The header line "Beispiel für den Arduino-Sketch:\r\n" is 34 characters long. A first
    // "-----\r\n" at 34 + 80 = 114 therefore means 80 dashes come before the last five, 85 in all.
    EXPECT_EQ(App.InfoText, ExpectedSketch);
    // A line of 85 dashes.
    EXPECT_EQ(App.InfoText.find(u"-----\r\n"), 34u + 80u);
}

TEST_F(Information, OnePressShowsBothBoxesOneAfterTheOtherWithTheButtonUp) {
    PressInfoButton();
    // ASSERT rather than EXPECT, so the lines below never index past the end of boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, ExpectedTitle);
    EXPECT_EQ(boxes[0].text, ExpectedDescription);
    // 0 means the button is up while the first box is open.
    EXPECT_EQ(boxes[0].infoButton, 0);
    // When the first box is shown, Messages() holds only that box, so the two boxes come one after
    // the other, not together.
    EXPECT_EQ(boxes[0].boxesSoFar, 1u) << "the second box waits for the first";
    EXPECT_EQ(boxes[1].title, ExpectedTitle);
    EXPECT_EQ(boxes[1].text, ExpectedSketch);
    EXPECT_EQ(boxes[1].infoButton, 0);
    // Once both boxes are done, App.InfoText holds the sketch, the text built last.
    EXPECT_EQ(App.InfoText, ExpectedSketch);
    EXPECT_EQ(ProbeWindowTitle(MainWindow), ExpectedTitle);

    // Nothing more until the button is pressed again; then the same boxes.
    for (int i = 0; i < 5; ++i)
        RunPass();
    // Five passes without a click add no box.
    EXPECT_EQ(boxes.size(), 2u);
    PressInfoButton();
    // A second press gives the same pair again in the same order, at indices 2 and 3.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2].text, ExpectedDescription);
    EXPECT_EQ(boxes[3].text, ExpectedSketch);
}

TEST_F(Information, ButtonUpShowsNothing) {
    // Called with the button up, as after StartUp. No box appears and no text is built.
    ShowInformation();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(App.InfoText.empty());
}

} // namespace
