#pragma once

// For unattended runs: when DRAVIA_INPUT_PLAYBACK holds steps such as
// "wait 500; click 560 300", they are played on the main window once it is
// shown: "wait <ms>", "press|release|move|click <x> <y>" in the window's
// coordinates, "drag|drop <x> <y> <file>[|<file>...]" (files dragged to the
// point, and dropped there), "dragleave", "key <key>" (a key such as Tab,
// Shift+Tab, Return, Escape or Down) and "type <text>". Each step goes to
// the widget under the point, keys to the one with the keyboard focus,
// like a user's, and is written to the debug output.
void InstallInputPlayback();
