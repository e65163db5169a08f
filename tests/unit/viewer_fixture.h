// A started Linux viewer on the in-memory back end, for the tests of its
// additions (menu, keys, readout, files): the program with its extras, a
// fake port to connect to, the settings record at its start values, and a
// pass of the viewer's loop.
#pragma once

#include "app/app.h"
#include "app/settings.h"
#include "app/viewer.h"
#include "tests/support/fakes/fake_serial.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"

#include <gtest/gtest.h>

class ViewerProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFreshMachine();
        AddWorkingPort(u"\\Device\\Serial0", u"COM3");
        Settings = SettingsRecord();
        StartUp();
        StartViewerExtras();
    }
    void TearDown() override {
        ShutDown();
        Settings = SettingsRecord();
        EXPECT_EQ(PictureRuleBreaks(), 0);
    }
    // One pass of the Linux viewer's loop: the program's pass, then the
    // viewer's.
    static void Pass() {
        ASSERT_TRUE(RunPass());
        RunViewerPass();
    }
};
