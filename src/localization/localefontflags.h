#pragma once

// Font preferences that a dictionary may set for its language; each is a
// ZString read as false when its text begins with "0".
bool BoldFontsInUIAreOk();
bool ItalicFontsInUIAreOk();
bool NeedBiggerFontInUI();
