// The program's main form does not wire the cards part, so running it never loads the
// maker's driver library, although the library could be found (this test runs with the
// directory of a complete stand-in library on the library path).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/BoardHighlight.h"
#include "driver/LLVNDWDM.h"
#include "app/MainForm.h"

TEST(ProgramAndDriver, RunningTheProgramNeverLoadsTheDriverLibrary) {
  {
    THeadlessSession session;
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    Application->Run();
    session.Platform().MoveToCentre(MainForm->ModeHLT);  // a popup opens
    session.Platform().AdvanceTime(2000);                 // the supporter's timer has run
    EXPECT_EQ(dlopen("libvndwdm.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(LLVNDWDM::GetNumCards, nullptr);
    EXPECT_FALSE(LLVNDWDM::DriverLibraryBound);
  }
  // The library is there to be found, so the checks above are not vacuous.
  void* handle = dlopen("libvndwdm.so", RTLD_NOW);
  EXPECT_NE(handle, nullptr);
  if (handle) dlclose(handle);
}
