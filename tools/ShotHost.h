// Hosts the screenshot tool can start: the program's main form, and examples that register
// themselves.
//
// A host is a function that makes the application's main form (Application->CreateForm)
// and whatever else it wants on screen; the tool then runs the application (which shows
// the main form), waits and photographs every visible window.
//
// An example registers a host from one of its own source files, linked into the tool:
//
//   static const TShotHostRegistration reg("gallery", [] { Application->CreateForm(GalleryForm); });
//
// and hands that file (and the libraries it needs) to the tool from its CMakeLists.txt,
// which CMake reads before the tool's:
//
//   set_property(GLOBAL APPEND PROPERTY SETTINGS_SHOT_HOST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GalleryShot.cpp)
//   set_property(GLOBAL APPEND PROPERTY SETTINGS_SHOT_HOST_LIBS gallery)
#pragma once

#include <functional>
#include <string>
#include <vector>

using TShotHostStart = std::function<void()>;

struct TShotHostRegistration {
  TShotHostRegistration(const std::string& name, TShotHostStart start);
};

// The host of that name, or an empty function.
TShotHostStart FindShotHost(const std::string& name);
std::vector<std::string> ShotHostNames();
