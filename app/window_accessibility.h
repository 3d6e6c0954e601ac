// How the main window presents itself to screen readers.
//
// Qt gives a plain QWidget the role of a client area ("filler" over AT-SPI),
// which screen readers pass over without a word. Installed once, the factory
// here gives the main window the role of a window ("frame"), named by its
// title, as a reader announces a top-level window on focus.
#pragma once

namespace rwdemo {

// Idempotent; needs no application object.
void InstallWindowAccessibility();

}  // namespace rwdemo
