// A window as the program builds it, in small: status bar with its five
// fields, four controls of the three kinds moved into the status bar, two
// pictures and the picture view. Shared by the conformance suite and the
// back ends' own tests. The object numbers are none of the program's, so that
// the suite shows a back end takes whatever numbers it is given.
#pragma once

#include "app/toolkit/toolkit.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"

#include <gtest/gtest.h>

namespace fixture {

const int Window = 20;
const int Bar = 31;
const int Back = 40;
const int Front = 41;
const int View = 47;
const int Edit = 50;
const int List = 52;
const int Toggle = 54;
const int Other = 55;

class ToolkitWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        InitToolkit();
        ASSERT_NE(OpenWindow(Window, u"Prüfung - 1.0", 1000, 279), 0);
        ASSERT_NE(CreateStatusBar(Bar, Window), 0);
        SetStatusFields(Bar, {70, 170, 270, 390, 470});
        CreateControl(Edit, Window, EditableCombo, 480, 3, 70, 18, u"");
        CreateControl(Toggle, Window, ToggleButton, 640, 3, 70, 18, u"Verbinden");
        CreateControl(List, Window, DropDownList, 720, 3, 110, 18, u"");
        CreateControl(Other, Window, ToggleButton, 900, 3, 50, 18, u"Pause");
        for (int control : {Edit, Toggle, List, Other})
            MoveIntoStatusBar(control, Bar);
        CreatePicture(Front, 1000, 256);
        CreatePicture(Back, 1000, 256);
        CreatePictureView(View, Window, 0, 0, 1000, 300, Front);
        ProbeDrainEvents();
        ClearPictureRuleBreaks();
    }
    void TearDown() override {
        ProbeDrainEvents();
        EXPECT_EQ(PictureRuleBreaks(), 0);
        ReleaseWindow(Window);
        FreePictures();
        ReleaseToolkit();
    }
};

} // namespace fixture
